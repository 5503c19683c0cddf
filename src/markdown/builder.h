// The parser's view of a tree under construction: the node layouts behind the public Node, one
// per family of kinds, each no larger than its kind needs, and the helpers that allocate and
// link nodes in the tree's arena. Only the parser and the accessors in tree.cpp see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "markdown/arena.h"
#include "markdown/node.h"

namespace pyx::md {

// Nodes that never have children: the inline leaves.
constexpr bool isLeaf(NodeKind kind) {
  switch (kind) {
    case NodeKind::Text:
    case NodeKind::LiteralString:
    case NodeKind::Autolink:
    case NodeKind::RawHTML:
    case NodeKind::TaskCheckBox:
    case NodeKind::FootnoteReference:
    case NodeKind::FootnoteBackReference:
      return true;
    default:
      return false;
  }
}

// Rows, cells and terms are containers without block state; every other block has it.
constexpr bool hasBlockState(NodeKind kind) {
  switch (kind) {
    case NodeKind::TableHeaderRow:
    case NodeKind::TableRow:
    case NodeKind::TableCell:
    case NodeKind::DefinitionTerm:
      return false;
    default:
      return !isLeaf(kind) && kind != NodeKind::CodeSpan && kind != NodeKind::Emphasis &&
             kind != NodeKind::Strikethrough && kind != NodeKind::Link && kind != NodeKind::Image;
  }
}

// Leaf blocks whose lines the tree keeps.
constexpr bool hasLines(NodeKind kind) {
  switch (kind) {
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
    case NodeKind::Heading:
    case NodeKind::FencedCode:
    case NodeKind::IndentedCode:
    case NodeKind::HTMLBlock:
    case NodeKind::FrontMatter:
      return true;
    default:
      return false;
  }
}

// A leaf with one segment of the source: text, an autolink, a footnote reference. The small
// fields sit in the tail of Node, so a text node takes 40 bytes.
struct SegmentNode : Node {
  bool softBreak = false;
  bool hardBreak = false;
  bool removed = false;  // dropped by the inline phase; unlinked when its block is done
  Segment segment;
};

struct AutolinkNode : SegmentNode {
  bool email = false;
  std::string_view destination;
};

struct FootnoteReferenceNode : SegmentNode {
  int number = 0;
  int refIndex = 0;
  std::string_view label;
};

struct RawHtmlNode : Node {
  std::span<const Segment> lines;
};

struct CheckBoxNode : Node {
  bool checked = false;
};

struct BackReferenceNode : Node {
  int number = 0;
  int refIndex = 0;
};

struct LiteralNode : Node {
  std::string_view value;
};

// Every node that can have children.
struct ContainerNode : Node {
  std::uint8_t level = 0;   // heading: 1..6; emphasis: 1 or 2
  bool hasTitle = false;    // link, image: a TitledLinkNode
  std::uint32_t depth = 0;  // blocks: containers above; inline containers: nesting below
  Node* lastChild = nullptr;
};

// Emphasis, strikethrough and code spans are plain containers; links and images add their
// destination, and a title only when they have one.
struct LinkNode : ContainerNode {
  std::string_view destination;
};

struct TitledLinkNode : LinkNode {
  std::string_view title;
};

// A table cell or a definition term: inline content from one segment.
struct CellNode : ContainerNode {
  Alignment align = Alignment::None;
  bool filler = false;  // added to fill a short row: no segment, no content
  Segment segment;
};

// A block node with the state that block parsing needs while the block is open.
struct BlockNode : ContainerNode {
  std::uint32_t startLine = 0;
  bool open = true;
  bool lastLineBlank = false;  // the last line that reached this block was blank
  bool blankBefore = false;    // definition description: a blank line came before its marker
  std::uint8_t htmlKind = 0;   // HTML block: start condition 1..7
};

// A list item or a definition description: where its content starts.
struct ItemNode : BlockNode {
  std::uint32_t markerIndent = 0;   // columns before the marker
  std::uint32_t contentIndent = 0;  // marker width plus the spaces after it
};

// Paragraphs, headings and code keep their lines. A paragraph may leave its place (when it
// held only link reference definitions, or becomes terms or a table header), so leaf blocks
// know their left neighbour.
struct LeafBlockNode : BlockNode {
  Node* prev = nullptr;
  std::span<const Segment> lines;
};

struct FencedCodeNode : LeafBlockNode {
  char fenceChar = 0;  // '`' or '~'
  std::uint32_t fenceLength = 0;
  std::uint32_t fenceIndent = 0;  // columns of indentation of the opening fence
  std::string_view info;
  std::string_view language;
};

struct HtmlBlockNode : LeafBlockNode {
  const Segment* closingLine = nullptr;
};

struct FrontMatterNode : LeafBlockNode {
  FrontMatterFormat format = FrontMatterFormat::YAML;
};

// Block quotes have this layout, since one may turn out to be an alert once it is complete.
struct QuoteNode : BlockNode {
  AlertType alert = AlertType::Note;
};

struct ListNode : BlockNode {
  char marker = 0;
  bool tight = false;
  std::int64_t start = 0;
};

struct TableNode : BlockNode {
  std::uint32_t columns = 0;          // cells per row
  const Alignment* aligns = nullptr;  // alignment of each column
};

// A definition list may be closed and reopened many times (entries separated by blank lines);
// each closing settles only the entries added since the last.
struct DefinitionListNode : BlockNode {
  Node* settled = nullptr;  // the last child when the list was last closed
};

struct FootnoteNode : BlockNode {
  Node* prev = nullptr;  // definitions leave their place for the footnote list
  int number = 0;
  std::uint32_t references = 0;  // references to it so far
  std::string_view label;
};

// Containers nest at most this deep in blocks, and again in inlines, so that walkers which
// recurse over the tree cannot run out of stack on hostile input.
inline constexpr std::uint32_t kMaxBlockDepth = 100;
inline constexpr std::uint32_t kMaxInlineDepth = 100;

class TreeBuilder {
 public:
  explicit TreeBuilder(Tree& tree);
  Arena& arena() { return *tree_.arena_; }
  void setRoot(Node* root) { tree_.root_ = root; }

 private:
  Tree& tree_;
};

inline BlockNode* asBlock(Node* node) {
  return static_cast<BlockNode*>(node);
}
inline ContainerNode* asContainer(Node* node) {
  return static_cast<ContainerNode*>(node);
}
inline LeafBlockNode* asLeafBlock(Node* node) {
  return static_cast<LeafBlockNode*>(node);
}
inline ListNode* asList(Node* node) {
  return static_cast<ListNode*>(node);
}
inline TableNode* asTable(Node* node) {
  return static_cast<TableNode*>(node);
}
inline FootnoteNode* asFootnote(Node* node) {
  return static_cast<FootnoteNode*>(node);
}
inline SegmentNode* asSegment(Node* node) {
  return static_cast<SegmentNode*>(node);
}

template <class T>
T* newNode(Arena& arena, NodeKind kind) {
  T* node = arena.make<T>();
  node->kind = kind;
  return node;
}

// A block of the layout its kind needs.
BlockNode* newBlock(Arena& arena, NodeKind kind);

inline Segment makeSegment(std::size_t start, std::size_t stop, std::size_t padding = 0,
                           bool forcedLineEnd = false) {
  return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(stop),
          static_cast<std::uint8_t>(padding), forcedLineEnd};
}

template <class T = SegmentNode>
T* newSegmentNode(Arena& arena, NodeKind kind, std::size_t start, std::size_t stop) {
  T* node = newNode<T>(arena, kind);
  node->segment = makeSegment(start, stop);
  return node;
}

// The blocks that may be unlinked, and so keep their left neighbour.
constexpr bool keepsPrev(NodeKind kind) {
  return hasLines(kind) || kind == NodeKind::FootnoteDefinition;
}

inline Node*& prevOf(Node* block) {
  if (block->kind == NodeKind::FootnoteDefinition) return static_cast<FootnoteNode*>(block)->prev;
  return static_cast<LeafBlockNode*>(block)->prev;
}

inline bool isRemoved(const Node* node) {
  return node->kind == NodeKind::Text && static_cast<const SegmentNode*>(node)->removed;
}

inline void appendChild(Node* parent, Node* child) {
  ContainerNode* container = asContainer(parent);
  child->parent = parent;
  child->next = nullptr;
  if (keepsPrev(child->kind)) prevOf(child) = container->lastChild;
  if (container->lastChild) {
    container->lastChild->next = child;
  } else {
    parent->firstChild = child;
  }
  container->lastChild = child;
}

// Puts an inline child first; inline nodes need no left neighbour.
inline void prependChild(Node* parent, Node* child) {
  child->parent = parent;
  child->next = parent->firstChild;
  if (!parent->firstChild) asContainer(parent)->lastChild = child;
  parent->firstChild = child;
}

inline void insertAfter(Node* anchor, Node* child) {
  Node* parent = anchor->parent;
  child->parent = parent;
  child->next = anchor->next;
  if (keepsPrev(child->kind)) prevOf(child) = anchor;
  if (anchor->next) {
    if (keepsPrev(anchor->next->kind)) prevOf(anchor->next) = child;
  } else {
    asContainer(parent)->lastChild = child;
  }
  anchor->next = child;
}

// Takes a block that keeps its left neighbour out of its parent's children.
inline void unlinkBlock(BlockNode* block) {
  Node* parent = block->parent;
  Node* prev = prevOf(block);
  if (prev) {
    prev->next = block->next;
  } else if (parent) {
    parent->firstChild = block->next;
  }
  if (block->next) {
    if (keepsPrev(block->next->kind)) prevOf(block->next) = prev;
  } else if (parent) {
    asContainer(parent)->lastChild = prev;
  }
  block->parent = block->next = nullptr;
  prevOf(block) = nullptr;
}

// Inline text is dropped by marking it; dropRemoved() unlinks every marked node of a block in
// one pass, so no inline node needs to know its left neighbour.
inline void markRemoved(Node* text) {
  asSegment(text)->removed = true;
}

void dropRemoved(Node* block);

}  // namespace pyx::md
