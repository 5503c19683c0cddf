/*
 * Splits an example file into numbered examples with a line-by-line state machine: outside, in the
 * Markdown, in the expected HTML. Headings seen outside examples supply the section of those that
 * follow. An example is stored only at its closing fence, so one cut off by the end of the text is
 * dropped.
 */
#include "conformance/examples.h"

#include <cstdlib>

namespace pyx::md::test {

namespace {

const std::string kFence(32, '`');

std::string tabs(std::string_view text) {
  static constexpr std::string_view kArrow = "\xE2\x86\x92";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kArrow.size()) == kArrow) {
      out += '\t';
      i += kArrow.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::vector<Example> readExamples(std::string_view text) {
  std::vector<Example> examples;
  std::string section;
  int counter = 0;
  int lineNumber = 0;
  enum class State { Outside, Markdown, Html } state = State::Outside;
  Example current;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this goes one past the size, which ends the loop.
    pos = end + 1;
    ++lineNumber;
    switch (state) {
      case State::Outside:
        // The opening is 40 characters: 32 backticks plus the 8 of " example".
        if (line.substr(0, kFence.size() + 8) == kFence + " example") {
          current = Example{};
          std::string_view rest = line.substr(kFence.size() + 8);
          int given = std::atoi(std::string(rest).c_str());
          // Without a positive number, counting goes on from the previous example: after one
          // numbered 10, the next becomes 11.
          current.number = given > 0 ? given : counter + 1;
          counter = current.number;
          current.line = lineNumber;
          current.section = section;
          state = State::Markdown;
        } else if (!line.empty() && line[0] == '#') {
          std::size_t k = line.find_first_not_of('#');
          section = k == std::string_view::npos ? "" : std::string(line.substr(k));
          while (!section.empty() && section.front() == ' ') section.erase(0, 1);
        }
        break;
      case State::Markdown:
        if (line == ".") {
          state = State::Html;
        } else {
          current.markdown.append(line).push_back('\n');
        }
        break;
      case State::Html:
        if (line == kFence) {
          // Arrows become tabs only once both parts are complete.
          current.markdown = tabs(current.markdown);
          current.html = tabs(current.html);
          examples.push_back(current);
          state = State::Outside;
        } else {
          current.html.append(line).push_back('\n');
        }
        break;
    }
  }
  return examples;
}

}  // namespace pyx::md::test
