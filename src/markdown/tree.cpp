/*
 * Allocates block nodes by kind, gives typed access to what each node holds, unlinks nodes marked
 * as removed, and expands segments into text. newBlock ties a block kind to the struct it is
 * allocated as, and the accessors cast on the strength of the kind alone, so the two must be
 * changed together. An accessor tests the kind before it casts and otherwise returns an empty,
 * zero or default value. The Tree owns the arena that the nodes live in, and TreeBuilder creates
 * that arena when parsing starts.
 */
#include "markdown/arena.h"
#include "markdown/builder.h"
#include "markdown/node.h"

namespace pyx::md {

// The special members are defined here because node.h only declares Arena, and unique_ptr needs
// the complete type to destroy it.
Tree::Tree() = default;
Tree::~Tree() = default;
// A move hands over the pointer to the arena, not the arena's contents, so nodes keep their
// addresses and root_ stays valid in the new owner.
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

TreeBuilder::TreeBuilder(Tree& tree) : tree_(tree) {
  // A default-constructed Tree has no arena and a null root until a builder is attached to it.
  if (!tree_.arena_) tree_.arena_ = std::make_unique<Arena>();
}

bool isBlock(NodeKind kind) {
  // With no default case, a compiler can warn when a new kind is missing here; the return after
  // the switch covers values outside the enum.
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
    case NodeKind::Alert:
    case NodeKind::FrontMatter:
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

// Text nodes are most of a tree: a field added to them costs megabytes on a large document.
static_assert(sizeof(SegmentNode) <= 40);
static_assert(sizeof(ContainerNode) <= 40);

namespace {

// These casts check nothing: the caller must already know from the kind that the node was
// allocated as that struct or one derived from it.
const SegmentNode* segmentNode(const Node* node) {
  return static_cast<const SegmentNode*>(node);
}
const ContainerNode* container(const Node* node) {
  return static_cast<const ContainerNode*>(node);
}
const LinkNode* linkNode(const Node* node) {
  return static_cast<const LinkNode*>(node);
}

}  // namespace

BlockNode* newBlock(Arena& arena, NodeKind kind) {
  switch (kind) {
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
    case NodeKind::Heading:
    case NodeKind::IndentedCode:
      return newNode<LeafBlockNode>(arena, kind);
    case NodeKind::FencedCode:
      return newNode<FencedCodeNode>(arena, kind);
    case NodeKind::HTMLBlock:
      return newNode<HtmlBlockNode>(arena, kind);
    case NodeKind::FrontMatter:
      return newNode<FrontMatterNode>(arena, kind);
    case NodeKind::BlockQuote:
    case NodeKind::Alert:
      return newNode<QuoteNode>(arena, kind);
    case NodeKind::List:
      return newNode<ListNode>(arena, kind);
    case NodeKind::Table:
      return newNode<TableNode>(arena, kind);
    case NodeKind::FootnoteDefinition:
      return newNode<FootnoteNode>(arena, kind);
    case NodeKind::ListItem:
    case NodeKind::DefinitionDescription:
      return newNode<ItemNode>(arena, kind);
    case NodeKind::DefinitionList:
      return newNode<DefinitionListNode>(arena, kind);
    // The kinds left over need no fields beyond BlockNode. Table cells and definition terms must
    // not be made here, since lines() reads them as CellNode.
    default:
      return newNode<BlockNode>(arena, kind);
  }
}

// Walks the subtree in document order without recursion and relinks each child list before going
// down into it, so the walk does not enter a removed child.
void dropRemoved(Node* block) {
  Node* node = block;
  while (node) {
    if (!isLeaf(node->kind)) {
      // `link` is the field that receives the next kept child. For children A, B, C with B removed
      // it moves from firstChild to A's next, where C is then stored.
      Node** link = &node->firstChild;
      Node* last = nullptr;
      for (Node* child = node->firstChild; child; child = child->next) {
        // A removed child keeps its own next pointer, which the loop still needs to reach the
        // siblings behind it.
        if (isRemoved(child)) continue;
        *link = child;
        link = &child->next;
        last = child;
      }
      *link = nullptr;
      // Without this, lastChild would still point to a removed node whenever the end of the list
      // was dropped.
      asContainer(node)->lastChild = last;
    }
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node != block && !node->next) node = node->parent;
    if (node == block) return;
    node = node->next;
  }
}

const Node* Node::lastChild() const {
  // A leaf kind is not a ContainerNode and has no lastChild field to read.
  return isLeaf(kind) ? nullptr : container(this)->lastChild;
}

std::span<const Segment> Node::lines() const {
  switch (kind) {
    case NodeKind::Text:
    case NodeKind::Autolink:
    case NodeKind::FootnoteReference:
      // The span points at the segment inside the node itself, so it is good for as long as the
      // node is.
      return {&segmentNode(this)->segment, 1};
    case NodeKind::TableCell:
    case NodeKind::DefinitionTerm: {
      const auto* cell = static_cast<const CellNode*>(this);
      // A filler cell has no segment to show, so callers must check for an empty span before they
      // take the first line.
      if (cell->filler) return {};
      return {&cell->segment, 1};
    }
    case NodeKind::RawHTML:
      return static_cast<const RawHtmlNode*>(this)->lines;
    default:
      // hasLines guards the cast: a kind it accepts must be allocated as LeafBlockNode or a struct
      // derived from it, as FencedCodeNode is.
      return hasLines(kind) ? static_cast<const LeafBlockNode*>(this)->lines
                            : std::span<const Segment>();
  }
}

const Segment* Node::closingLine() const {
  return kind == NodeKind::HTMLBlock ? static_cast<const HtmlBlockNode*>(this)->closingLine
                                     : nullptr;
}

bool Node::softBreak() const {
  return kind == NodeKind::Text && segmentNode(this)->softBreak;
}

bool Node::hardBreak() const {
  return kind == NodeKind::Text && segmentNode(this)->hardBreak;
}

int Node::level() const {
  // Headings are blocks and emphasis is inline, but both keep their level in the ContainerNode
  // they share, so one cast serves both.
  return kind == NodeKind::Heading || kind == NodeKind::Emphasis ? container(this)->level : 0;
}

std::string_view Node::info() const {
  return kind == NodeKind::FencedCode ? static_cast<const FencedCodeNode*>(this)->info
                                      : std::string_view();
}

std::string_view Node::language() const {
  if (kind == NodeKind::FrontMatter) return formatName(frontMatterFormat());
  return kind == NodeKind::FencedCode ? static_cast<const FencedCodeNode*>(this)->language
                                      : std::string_view();
}

char Node::marker() const {
  return kind == NodeKind::List ? static_cast<const ListNode*>(this)->marker : '\0';
}

std::int64_t Node::start() const {
  return kind == NodeKind::List ? static_cast<const ListNode*>(this)->start : 0;
}

bool Node::tight() const {
  return kind == NodeKind::List && static_cast<const ListNode*>(this)->tight;
}

Alignment Node::align() const {
  // Definition terms are CellNodes too, but have no column and so report None.
  return kind == NodeKind::TableCell ? static_cast<const CellNode*>(this)->align : Alignment::None;
}

std::string_view Node::destination() const {
  switch (kind) {
    case NodeKind::Link:
    case NodeKind::Image:
      return linkNode(this)->destination;
    case NodeKind::Autolink:
      return static_cast<const AutolinkNode*>(this)->destination;
    case NodeKind::LiteralString:
      return static_cast<const LiteralNode*>(this)->value;
    default:
      return {};
  }
}

std::string_view Node::title() const {
  // The flag has to be tested before the cast: the title field belongs to TitledLinkNode, and a
  // link without a title may be a plain LinkNode. Code that sets hasTitle must therefore have
  // allocated the larger struct.
  return hasTitle() ? static_cast<const TitledLinkNode*>(this)->title : std::string_view();
}

bool Node::hasTitle() const {
  return (kind == NodeKind::Link || kind == NodeKind::Image) && linkNode(this)->hasTitle;
}

bool Node::email() const {
  return kind == NodeKind::Autolink && static_cast<const AutolinkNode*>(this)->email;
}

bool Node::checked() const {
  return kind == NodeKind::TaskCheckBox && static_cast<const CheckBoxNode*>(this)->checked;
}

AlertType Node::alertType() const {
  return kind == NodeKind::Alert ? static_cast<const QuoteNode*>(this)->alert : AlertType::Note;
}

FrontMatterFormat Node::frontMatterFormat() const {
  return kind == NodeKind::FrontMatter ? static_cast<const FrontMatterNode*>(this)->format
                                       : FrontMatterFormat::YAML;
}

std::string_view formatName(FrontMatterFormat format) {
  return format == FrontMatterFormat::TOML ? "toml" : "yaml";
}

int Node::number() const {
  // Each of the three footnote structs has its own number field, so each kind needs its own cast.
  // Numbers start at 1, which leaves 0 to mean none.
  switch (kind) {
    case NodeKind::FootnoteDefinition:
      return static_cast<const FootnoteNode*>(this)->number;
    case NodeKind::FootnoteReference:
      return static_cast<const FootnoteReferenceNode*>(this)->number;
    case NodeKind::FootnoteBackReference:
      return static_cast<const BackReferenceNode*>(this)->number;
    default:
      return 0;
  }
}

int Node::refIndex() const {
  switch (kind) {
    case NodeKind::FootnoteReference:
      return static_cast<const FootnoteReferenceNode*>(this)->refIndex;
    case NodeKind::FootnoteBackReference:
      return static_cast<const BackReferenceNode*>(this)->refIndex;
    default:
      return 0;
  }
}

std::string_view Node::label() const {
  switch (kind) {
    case NodeKind::FootnoteDefinition:
      return static_cast<const FootnoteNode*>(this)->label;
    case NodeKind::FootnoteReference:
      return static_cast<const FootnoteReferenceNode*>(this)->label;
    default:
      return {};
  }
}

void appendSegment(std::string& out, const Segment& segment, std::string_view source) {
  out.append(segment.padding, ' ');
  // Both offsets are clamped, stop to the source and start to stop, so a segment that lies past
  // the end or is reversed adds no source bytes and substr cannot throw.
  std::size_t stop = segment.stop < source.size() ? segment.stop : source.size();
  std::size_t start = segment.start < stop ? segment.start : stop;
  out.append(source.substr(start, stop - start));
  // The segment's own value decides, not what the caller had in `out` before.
  bool endsInLineEnd = stop > start && source[stop - 1] == '\n';
  // For the source "ab\n", a segment from 0 to 2 with padding 2 and a forced line end gives "
  // ab\n"; with stop 3 the bytes already end in a line end and none is added. An empty segment
  // with the flag set gives a single "\n".
  if (segment.forcedLineEnd && !endsInLineEnd) out.push_back('\n');
}

std::string segmentValue(const Segment& segment, std::string_view source) {
  std::string out;
  appendSegment(out, segment, source);
  return out;
}

}  // namespace pyx::md
