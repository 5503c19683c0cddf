// The footnote pre-pass: the renderer has no footnotes, so references become "[n]" and the
// definitions are gathered into a numbered list at the end of the text. Code is left as it is:
// the document's parse tells where its code blocks and code spans are.
#include "termrender/footnotes.h"

#include <re2/re2.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "termrender/ansi.h"
#include "termrender/termrender.h"

namespace pyx::termrender {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kFootnotesHeading = "\n\n---\n\n**Footnotes**\n\n";

re2::RE2::Options byteOptions() {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingLatin1);  // labels are bytes
  return options;
}

// The patterns are never destroyed: a document may still be prepared on another thread while
// the process exits.
const re2::RE2& definitionPattern() {
  static const re2::RE2* const kPattern =
      new re2::RE2(R"(^\[\^([^\]]+)\]:[ \t]*(.*)$)", byteOptions());
  return *kPattern;
}

const re2::RE2& referencePattern() {
  static const re2::RE2* const kPattern = new re2::RE2(R"(\[\^([^\]]+)\])", byteOptions());
  return *kPattern;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Byte ranges of the source that hold code, sorted and apart: code blocks as a whole (from
// their first line to the end of their last) and the text of code spans.
class CodeRanges {
 public:
  explicit CodeRanges(const md::Tree& tree) {
    md::walk(tree.root(), [&](const md::Node* node, bool entering) {
      if (!entering) return true;
      switch (node->kind) {
        case md::NodeKind::FencedCode:
        case md::NodeKind::IndentedCode:
          if (!node->lines().empty()) add(node->lines().front().start, node->lines().back().stop);
          return false;
        case md::NodeKind::CodeSpan:
          for (const md::Node* text = node->firstChild; text; text = text->next) {
            for (const md::Segment& segment : text->lines()) add(segment.start, segment.stop);
          }
          return false;
        default:
          return true;
      }
    });
  }

  bool contains(std::size_t offset) const {
    // The last range starting at or before offset is the only one that can hold it.
    auto after = std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                                  [](std::size_t at, const auto& r) { return at < r.first; });
    return after != ranges_.begin() && offset < std::prev(after)->second;
  }

 private:
  void add(std::size_t start, std::size_t stop) {
    if (start < stop) ranges_.emplace_back(start, stop);
  }
  // The walk meets blocks and spans in source order, so the ranges arrive sorted.
  std::vector<std::pair<std::size_t, std::size_t>> ranges_;
};

struct SourceLine {
  std::string_view text;
  std::size_t offset = 0;  // of its first byte in the source
};

struct Note {
  std::string label, text;
};

// One label's reference number: labels with a definition count first, in the order of their
// first reference and then, for definitions nobody refers to, in definition order; references
// to undefined labels are numbered after those, so that the list under the text runs from 1
// without gaps and reference n always means the note numbered n.
class Numbering {
 public:
  Numbering(const std::vector<Note>& notes, const std::vector<std::string>& referenced) {
    std::unordered_map<std::string_view, bool> defined;
    for (const Note& note : notes) defined.emplace(note.label, true);
    for (const std::string& label : referenced) {
      if (defined.contains(label)) assign(label);
    }
    for (const Note& note : notes) assign(note.label);
    for (const std::string& label : referenced) assign(label);
  }

  int of(const std::string& label) const { return numbers_.at(label); }

 private:
  void assign(const std::string& label) {
    numbers_.try_emplace(label, static_cast<int>(numbers_.size()) + 1);
  }
  std::unordered_map<std::string, int> numbers_;
};

// Calls onReference(start, end, label) for every reference in the line outside code.
template <class OnReference>
void forEachReference(const SourceLine& line, const CodeRanges& code, OnReference onReference) {
  const re2::RE2& pattern = referencePattern();
  std::size_t pos = 0;
  re2::StringPiece groups[2];
  while (pos < line.text.size() &&
         pattern.Match(line.text, pos, line.text.size(), re2::RE2::UNANCHORED, groups, 2)) {
    const auto start = static_cast<std::size_t>(groups[0].data() - line.text.data());
    const std::size_t end = start + groups[0].size();
    if (!code.contains(line.offset + start)) onReference(start, end, std::string(groups[1]));
    pos = end;
  }
}

std::vector<SourceLine> splitLines(std::string_view text) {
  std::vector<SourceLine> lines;
  for (std::size_t pos = 0;;) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(pos), pos});
      return lines;
    }
    lines.push_back({text.substr(pos, end - pos), pos});
    pos = end + 1;
  }
}

}  // namespace

std::string preprocess(std::string_view markdown) {
  if (markdown.find("[^") == std::string_view::npos) return std::string(markdown);
  std::optional<std::string> rewritten =
      detail::rewriteFootnotes(markdown, Renderer::parse(markdown));
  return rewritten ? std::move(*rewritten) : std::string(markdown);
}

namespace detail {

std::optional<std::string> rewriteFootnotes(std::string_view markdown, const md::Tree& tree) {
  if (markdown.find("[^") == std::string_view::npos) return std::nullopt;
  const CodeRanges code(tree);
  const std::vector<SourceLine> lines = splitLines(markdown);

  // Definitions leave the text; a label defined twice keeps its first definition.
  std::vector<const SourceLine*> body;
  std::vector<Note> notes;
  std::unordered_map<std::string, bool> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    std::string label, text;
    if (!line.text.starts_with("[^") || code.contains(line.offset) ||
        !re2::RE2::FullMatch(line.text, definitionPattern(), &label, &text)) {
      body.push_back(&line);
      continue;
    }
    Note note{std::move(label), std::string(trimmed(text))};
    while (i + 1 < lines.size() &&
           (lines[i + 1].text.starts_with("    ") || lines[i + 1].text.starts_with('\t'))) {
      ++i;
      note.text += ' ';
      note.text += trimmed(lines[i].text);
    }
    note.text = std::string(trimmed(note.text));
    if (seen.emplace(note.label, true).second) notes.push_back(std::move(note));
  }

  std::vector<std::string> referenced;
  for (const SourceLine* line : body) {
    forEachReference(*line, code, [&](std::size_t, std::size_t, std::string label) {
      referenced.push_back(std::move(label));
    });
  }
  // Without definitions and references the joined lines would be the text itself.
  if (notes.empty() && referenced.empty()) return std::nullopt;
  const Numbering numbering(notes, referenced);

  std::string out;
  out.reserve(markdown.size() + 64);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (i > 0) out += '\n';
    std::size_t copied = 0;
    const std::string_view text = body[i]->text;
    forEachReference(*body[i], code, [&](std::size_t start, std::size_t end, std::string label) {
      out.append(text.substr(copied, start - copied));
      out.append("[").append(std::to_string(numbering.of(label))).append("]");
      copied = end;
    });
    out.append(text.substr(copied));
  }
  if (notes.empty()) return out;

  std::sort(notes.begin(), notes.end(), [&](const Note& a, const Note& b) {
    return numbering.of(a.label) < numbering.of(b.label);
  });
  while (!out.empty() && out.back() == '\n') out.pop_back();
  out += kFootnotesHeading;
  for (const Note& note : notes) {
    out.append(std::to_string(numbering.of(note.label))).append(". ").append(note.text);
    out += '\n';
  }
  return out;
}

}  // namespace detail

}  // namespace pyx::termrender
