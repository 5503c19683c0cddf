// The parser's view of a tree under construction: node types with the bookkeeping that only
// the parser needs, and the helpers that allocate and link nodes in the tree's arena.
#pragma once

#include <cstddef>
#include <cstdint>

#include "markdown/arena.h"
#include "markdown/node.h"

namespace pyx::md {

// A node that owns its one segment (text, table cell, definition term, ATX heading), so that
// it costs one allocation.
struct SegmentNode : Node {
  Segment segment;
};

// A block node with the state that block parsing needs while the block is open.
struct BlockNode : Node {
  bool open = true;
  bool lastLineBlank = false;  // the last line that reached this block was blank
  bool blankBefore = false;    // definition description: a blank line came before its marker
  std::uint8_t htmlKind = 0;   // HTML block: start condition 1..7
  char fenceChar = 0;          // fenced code: '`' or '~'
  std::uint32_t fenceLength = 0;
  std::uint32_t fenceIndent = 0;    // fenced code: columns of indentation of the opening fence
  std::uint32_t markerIndent = 0;   // list item, description: columns before the marker
  std::uint32_t contentIndent = 0;  // list item, description: marker width plus the spaces after it
  std::uint32_t columns = 0;        // table: cells per row
  const Alignment* aligns = nullptr;  // table: alignment of each column
  std::uint32_t depth = 0;            // containers above this block
  std::uint32_t references = 0;       // footnote definition: references to it so far
  std::size_t startLine = 0;
};

// An inline container (emphasis, strikethrough, link, image) knows how deep its content nests.
struct InlineContainer : Node {
  std::uint32_t depth = 1;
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

inline BlockNode* newBlock(Arena& arena, NodeKind kind) {
  auto* node = arena.make<BlockNode>();
  node->kind = kind;
  return node;
}

inline Node* newNode(Arena& arena, NodeKind kind) {
  auto* node = arena.make<Node>();
  node->kind = kind;
  return node;
}

inline SegmentNode* newSegmentNode(Arena& arena, NodeKind kind, std::size_t start,
                                   std::size_t stop) {
  auto* node = arena.make<SegmentNode>();
  node->kind = kind;
  node->segment.start = start;
  node->segment.stop = stop;
  node->lines = {&node->segment, 1};
  return node;
}

inline void appendChild(Node* parent, Node* child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->lastChild;
  if (parent->lastChild) {
    parent->lastChild->next = child;
  } else {
    parent->firstChild = child;
  }
  parent->lastChild = child;
}

inline void prependChild(Node* parent, Node* child) {
  child->parent = parent;
  child->prev = nullptr;
  child->next = parent->firstChild;
  if (parent->firstChild) {
    parent->firstChild->prev = child;
  } else {
    parent->lastChild = child;
  }
  parent->firstChild = child;
}

inline void insertAfter(Node* anchor, Node* child) {
  Node* parent = anchor->parent;
  child->parent = parent;
  child->prev = anchor;
  child->next = anchor->next;
  if (anchor->next) {
    anchor->next->prev = child;
  } else {
    parent->lastChild = child;
  }
  anchor->next = child;
}

inline void unlink(Node* node) {
  if (node->prev) {
    node->prev->next = node->next;
  } else if (node->parent) {
    node->parent->firstChild = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else if (node->parent) {
    node->parent->lastChild = node->prev;
  }
  node->parent = node->prev = node->next = nullptr;
}

}  // namespace pyx::md
