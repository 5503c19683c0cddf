#include "markdown/arena.h"
#include "markdown/builder.h"
#include "markdown/node.h"

namespace pyx::md {

Tree::Tree() = default;
Tree::~Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

TreeBuilder::TreeBuilder(Tree& tree) : tree_(tree) {
  if (!tree_.arena_) tree_.arena_ = std::make_unique<Arena>();
}

bool isBlock(NodeKind kind) {
  switch (kind) {
    case NodeKind::Document:
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
    case NodeKind::Heading:
    case NodeKind::ThematicBreak:
    case NodeKind::FencedCode:
    case NodeKind::IndentedCode:
    case NodeKind::BlockQuote:
    case NodeKind::List:
    case NodeKind::ListItem:
    case NodeKind::HTMLBlock:
    case NodeKind::Table:
    case NodeKind::TableHeaderRow:
    case NodeKind::TableRow:
    case NodeKind::TableCell:
    case NodeKind::FootnoteList:
    case NodeKind::FootnoteDefinition:
    case NodeKind::DefinitionList:
    case NodeKind::DefinitionTerm:
    case NodeKind::DefinitionDescription:
      return true;
    case NodeKind::Text:
    case NodeKind::LiteralString:
    case NodeKind::CodeSpan:
    case NodeKind::Emphasis:
    case NodeKind::Strikethrough:
    case NodeKind::Link:
    case NodeKind::Autolink:
    case NodeKind::Image:
    case NodeKind::RawHTML:
    case NodeKind::TaskCheckBox:
    case NodeKind::FootnoteReference:
    case NodeKind::FootnoteBackReference:
      return false;
  }
  return false;
}

void appendSegment(std::string& out, const Segment& segment, std::string_view source) {
  out.append(segment.padding, ' ');
  std::size_t stop = segment.stop < source.size() ? segment.stop : source.size();
  std::size_t start = segment.start < stop ? segment.start : stop;
  out.append(source.substr(start, stop - start));
  // The segment's own value decides, not what the caller had in `out` before.
  bool endsInLineEnd = stop > start && source[stop - 1] == '\n';
  if (segment.forcedLineEnd && !endsInLineEnd) out.push_back('\n');
}

std::string segmentValue(const Segment& segment, std::string_view source) {
  std::string out;
  appendSegment(out, segment, source);
  return out;
}

}  // namespace pyx::md
