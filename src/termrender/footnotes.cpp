// The footnote pre-pass: the renderer has no footnotes, so references become "[n]" and the
// definitions are gathered into a numbered list at the end of the text.
#include <re2/re2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "termrender/ansi.h"

namespace pyx::termrender {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kFootnotesHeading = "\n\n---\n\n**Footnotes**\n\n";

re2::RE2::Options byteOptions() {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingLatin1);  // labels are bytes
  return options;
}

const re2::RE2& definitionPattern() {
  static const re2::RE2 pattern(R"(^\[\^([^\]]+)\]:[ \t]*(.*)$)", byteOptions());
  return pattern;
}

const re2::RE2& referencePattern() {
  static const re2::RE2 pattern(R"(\[\^([^\]]+)\])", byteOptions());
  return pattern;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

bool isFenceLine(std::string_view line) {
  const std::string_view text = trimmed(line);
  return text.starts_with("```") || text.starts_with("~~~");
}

struct Note {
  std::string id, text;
};

class Numbering {
 public:
  int numberOf(const std::string& label) {
    auto [it, added] = numbers_.try_emplace(label, static_cast<int>(numbers_.size()) + 1);
    return it->second;
  }

 private:
  std::unordered_map<std::string, int> numbers_;
};

void appendWithReferences(std::string& out, std::string_view line, Numbering& numbering) {
  if (line.find("[^") == std::string_view::npos) {
    out += line;
    return;
  }
  const re2::RE2& pattern = referencePattern();
  std::size_t pos = 0;
  re2::StringPiece groups[2];
  while (pos <= line.size() &&
         pattern.Match(line, pos, line.size(), re2::RE2::UNANCHORED, groups, 2)) {
    const std::size_t start = static_cast<std::size_t>(groups[0].data() - line.data());
    out += line.substr(pos, start - pos);
    out += '[';
    out += std::to_string(numbering.numberOf(std::string(groups[1])));
    out += ']';
    pos = start + groups[0].size();
  }
  out += line.substr(std::min(pos, line.size()));
}

}  // namespace

std::string preprocess(std::string_view markdown) {
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0;;) {
    const std::size_t end = markdown.find('\n', pos);
    if (end == std::string_view::npos) {
      lines.push_back(markdown.substr(pos));
      break;
    }
    lines.push_back(markdown.substr(pos, end - pos));
    pos = end + 1;
  }

  std::string out;
  out.reserve(markdown.size() + 64);
  std::vector<Note> notes;
  Numbering numbering;
  bool inFence = false;
  bool firstKept = true;
  auto keep = [&](std::string_view line, bool replaceReferences) {
    if (!firstKept) out += '\n';
    firstKept = false;
    if (replaceReferences) {
      appendWithReferences(out, line, numbering);
    } else {
      out += line;
    }
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (isFenceLine(line)) {
      keep(line, false);
      inFence = !inFence;
      continue;
    }
    if (inFence) {
      keep(line, false);
      continue;
    }
    std::string label, text;
    if (line.find("[^") == 0 && re2::RE2::FullMatch(line, definitionPattern(), &label, &text)) {
      Note note{std::move(label), std::string(trimmed(text))};
      while (i + 1 < lines.size() &&
             (lines[i + 1].starts_with("    ") || lines[i + 1].starts_with('\t'))) {
        ++i;
        note.text += ' ';
        note.text += trimmed(lines[i]);
      }
      note.text = std::string(trimmed(note.text));
      notes.push_back(std::move(note));
      continue;
    }
    keep(line, true);
  }

  if (notes.empty()) return out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  out += kFootnotesHeading;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    out += std::to_string(n + 1);
    out += ". ";
    out += notes[n].text;
    out += '\n';
  }
  return out;
}

}  // namespace pyx::termrender
