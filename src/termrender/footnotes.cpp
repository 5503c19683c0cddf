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

namespace pyx::termrender::detail {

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

// One defined label's reference number: in the order of first reference, then, for definitions
// nobody refers to, in definition order, so that the list under the text runs from 1 without
// gaps and reference n always means the note numbered n. A label without a definition has no
// number: its references stay as written.
class Numbering {
 public:
  Numbering(const std::vector<Note>& notes, const std::vector<std::string>& referenced) {
    for (const Note& note : notes) numbers_.emplace(note.label, 0);
    for (const std::string& label : referenced) assign(label);
    for (const Note& note : notes) assign(note.label);
  }

  // 0 for a label without a definition.
  int of(const std::string& label) const {
    const auto it = numbers_.find(label);
    return it == numbers_.end() ? 0 : it->second;
  }

 private:
  void assign(const std::string& label) {
    const auto it = numbers_.find(label);
    if (it != numbers_.end() && it->second == 0) it->second = ++assigned_;
  }
  std::unordered_map<std::string, int> numbers_;
  int assigned_ = 0;
};

// Calls onLine(line, offset) for every line of the text, without its line end.
template <class OnLine>
void forEachLine(std::string_view text, OnLine onLine) {
  for (std::size_t pos = 0;;) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      onLine(text.substr(pos), pos);
      return;
    }
    onLine(text.substr(pos, end - pos), pos);
    pos = end + 1;
  }
}

}  // namespace

// Where code is: sorted ranges of the source, apart from each other.
struct FootnotePass::Code {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;

  bool contains(std::size_t offset) const {
    // The last range starting at or before offset is the only one that can hold it.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                  [](std::size_t at, const auto& r) { return at < r.first; });
    return after != ranges.begin() && offset < std::prev(after)->second;
  }
};

FootnotePass::FootnotePass(std::string_view markdown, const md::Tree& tree)
    : markdown_(markdown), code_(std::make_unique<Code>()) {
  if (markdown.find("[^") == std::string_view::npos) return;
  // Code blocks as a whole (from their first line to the end of their last) and the text of
  // code spans. The walk meets them in source order, so the ranges arrive sorted.
  const auto add = [&](std::size_t start, std::size_t stop) {
    if (start < stop) code_->ranges.emplace_back(start, stop);
  };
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

  // Definitions leave the text with their continuation lines; a label defined twice keeps its
  // first definition. References are counted in the lines that stay.
  std::unordered_map<std::string, bool> seen;
  Note* open = nullptr;  // the definition whose continuation lines may follow
  forEachLine(markdown, [&](std::string_view line, std::size_t offset) {
    if (open && (line.starts_with("    ") || line.starts_with('\t'))) {
      open->text += ' ';
      open->text += trimmed(line);
      removed_.back().second = offset + line.size() + 1;
      return;
    }
    if (open) open->text = std::string(trimmed(open->text));
    open = nullptr;
    std::string label, text;
    if (line.starts_with("[^") && !code_->contains(offset) &&
        re2::RE2::FullMatch(line, definitionPattern(), &label, &text)) {
      removed_.emplace_back(offset, offset + line.size() + 1);
      Note note{std::move(label), std::string(trimmed(text))};
      if (seen.emplace(note.label, true).second) {
        notes_.push_back(std::move(note));
        open = &notes_.back();
      } else {
        scratch_ = std::move(note);  // continuation lines still leave the text
        open = &scratch_;
      }
      return;
    }
    forEachReference(line, offset, [&](std::size_t, std::size_t, std::string found) {
      referenced_.push_back(std::move(found));
    });
  });
  if (open) open->text = std::string(trimmed(open->text));
}

FootnotePass::~FootnotePass() = default;

bool FootnotePass::changes() const {
  // Without a definition no reference has a number, and the text stays as it is.
  return !notes_.empty();
}

template <class OnReference>
void FootnotePass::forEachReference(std::string_view line, std::size_t offset,
                                    OnReference onReference) const {
  if (line.find("[^") == std::string_view::npos) return;
  const re2::RE2& pattern = referencePattern();
  std::size_t pos = 0;
  re2::StringPiece groups[2];
  while (pos < line.size() &&
         pattern.Match(line, pos, line.size(), re2::RE2::UNANCHORED, groups, 2)) {
    const auto start = static_cast<std::size_t>(groups[0].data() - line.data());
    const std::size_t end = start + groups[0].size();
    if (!code_->contains(offset + start)) onReference(start, end, std::string(groups[1]));
    pos = end;
  }
}

std::string FootnotePass::text() const {
  const Numbering numbering(notes_, referenced_);
  std::string out;
  out.reserve(markdown_.size() + 64);
  bool first = true;
  std::size_t skip = 0;  // the next removed range
  forEachLine(markdown_, [&](std::string_view line, std::size_t offset) {
    while (skip < removed_.size() && removed_[skip].second <= offset) ++skip;
    if (skip < removed_.size() && removed_[skip].first <= offset) return;
    if (!first) out += '\n';
    first = false;
    std::size_t copied = 0;
    forEachReference(line, offset,
                     [&](std::size_t start, std::size_t end, const std::string& label) {
                       const int number = numbering.of(label);
                       if (number == 0) return;
                       out.append(line.substr(copied, start - copied));
                       out.append("[").append(std::to_string(number)).append("]");
                       copied = end;
                     });
    out.append(line.substr(copied));
  });
  if (notes_.empty()) return out;

  std::vector<const Note*> listed;
  listed.reserve(notes_.size());
  for (const Note& note : notes_) listed.push_back(&note);
  std::sort(listed.begin(), listed.end(), [&](const Note* a, const Note* b) {
    return numbering.of(a->label) < numbering.of(b->label);
  });
  while (!out.empty() && out.back() == '\n') out.pop_back();
  out += kFootnotesHeading;
  for (const Note* note : listed) {
    out.append(std::to_string(numbering.of(note->label))).append(". ").append(note->text);
    out += '\n';
  }
  return out;
}

}  // namespace pyx::termrender::detail

namespace pyx::termrender {

std::string preprocess(std::string_view markdown) {
  if (markdown.find("[^") == std::string_view::npos) return std::string(markdown);
  const detail::FootnotePass pass(markdown, Renderer::parse(markdown));
  return pass.changes() ? pass.text() : std::string(markdown);
}

}  // namespace pyx::termrender
