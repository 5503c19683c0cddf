// Turning syntax-tree nodes back into text: the source line a block starts on, a block's
// Markdown source or literal lines, the plain text of inline content, and heading slugs. All of
// them are pure: they read a node and the document's source bytes (every offset in the tree
// refers to those bytes) and change nothing. The document model and the HTML writer share them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"

namespace pyx::doc {

// 1-based line of the node's first line segment; 0 when the node has no lines (containers,
// thematic breaks, tables) or the segment lies beyond the source. Only "\n" counts as a line end.
std::int64_t srcLine(const md::Node* node, std::string_view src);

// srcLine for many nodes of one source: the line starts are found once, so numbering every
// block of a long document stays linear. Gives exactly what srcLine gives.
class LineIndex {
 public:
  explicit LineIndex(std::string_view src);
  std::int64_t line(const md::Node* node) const;
  std::string_view source() const { return src_; }

 private:
  std::string_view src_;
  std::vector<std::size_t> lineFeeds_;  // offsets of every "\n", ascending
};

// The node's line segments concatenated: the Markdown source of a heading's or paragraph's
// inline content. Empty for a node without lines.
std::string blockSource(const md::Node* node, std::string_view src);

// The same concatenation, for the literal lines of code and HTML blocks.
std::string linesSource(const md::Node* node, std::string_view src);

// Appends the raw plain text of the node's inline children to out: text values (a space for a
// soft or hard line break), literal strings, and the text inside emphasis, links, images and
// code spans. Task boxes, footnote references, autolinks and raw HTML add nothing.
void collectText(const md::Node* node, std::string_view src, std::string& out);

// collectText with runs of spaces and tabs collapsed to one space and white space trimmed.
std::string inlineText(const md::Node* node, std::string_view src);

// Unicode white space (line ends included) trimmed from both ends; malformed bytes stop the trim.
std::string_view trimSpace(std::string_view text);

// Unicode simple lower case, character by character, as search compares text; bytes that are
// not UTF-8 stay as they are.
std::string lowerText(std::string_view text);

// A heading anchor: lower-cased, reduced to a-z, 0-9, hyphens and spaces, spaces turned into
// hyphens, hyphen runs collapsed, hyphens trimmed. May be empty; not made unique.
std::string slug(std::string_view text);

}  // namespace pyx::doc
