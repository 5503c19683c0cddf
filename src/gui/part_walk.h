// The one walk over a part of the document's tree that everything the window shows, searches
// and copies comes from. It goes through the part's nodes in reading order and tells a sink
// what it meets: blocks that hold blocks opening and closing, text blocks with their inline
// content already turned into rich-text segments, and blocks shown as written (code, raw
// HTML) or as a line (a thematic break). The document view's widgets are one sink, the plain
// text of a part (search, copy) another, so both see exactly the same words.
//
// Inline content becomes segments as the reader sees it: escapes and character references
// resolved, soft breaks as spaces and hard breaks as line ends, emphasis as bold or italic and
// struck text struck through (inherited by what is inside), code spans in the code font on a
// background, links and autolinks (GFM's bare www. and http addresses too) as hyperlinks,
// footnote references as their numbers in brackets linking to "#fn-N" and a note's way back
// as "↩" linking to "#fnref-N" (or "-K" for the K-th reference), raw HTML as written, and
// pictures as image segments of files beside the document. A picture on the web is never
// fetched: it shows as "[image] ", its description, two spaces and its address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"
#include "toolkit/segments.h"

namespace pyx::gui {

class PartSink {
 public:
  virtual ~PartSink() = default;
  // A block that holds blocks begins or ends: block quote, alert, list, list item, table, table
  // row (header or body), definition list, definition description, footnote definition, and
  // front matter read as keys and values.
  virtual void open(const md::Node* node) = 0;
  virtual void close(const md::Node* node) = 0;
  // A block of inline content is complete: paragraph, plain text, heading, table cell,
  // definition term; an alert's title, in its colour, first inside the alert; front matter's
  // keys and values in turn, dimmed (a key or value may be empty).
  virtual void text(const md::Node* node, toolkit::Segments segments) = 0;
  // Code (its lines as written, each with its line end), an HTML block (its lines, without the
  // last line end), front matter that holds no key (its lines) or a thematic break (nothing).
  virtual void literal(const md::Node* node, std::string text) = 0;
};

struct WalkContext {
  std::string_view source;  // the document's bytes
  std::string baseDir;      // the document's folder, which relative pictures are found from
};

// Walks the node and everything below it.
void walkPart(const md::Node* node, const WalkContext& context, PartSink& sink);

// How copied text joins the pieces of a part (its text blocks and literal blocks): a line end
// between pieces, a tab between the cells of a table row (and a front matter key and its value),
// and a list item's or a note's marker and a space before its first piece. Both the widgets and the
// plain text of a part take their joins from here. Feed it the walk's opens and closes; lead()
// gives the join of the next piece.
class PieceLeads {
 public:
  struct Lead {
    std::string separator;  // before the piece, when it is not the first
    std::string prefix;     // before the piece's own text
  };
  void open(const md::Node* node);
  void close(const md::Node* node);
  Lead lead(const md::Node* piece);

 private:
  std::vector<const md::Node*> lists_;  // with the index of their next item
  std::vector<std::size_t> items_;
  std::string prefix_;
  std::size_t cell_ = 0;
};

// The theme's size name of a heading's text, by level 1 to 6.
std::string_view headingSize(int level);

// The task box a list item starts with: -1 for none, 0 unchecked, 1 checked.
int taskOf(const md::Node* item);

// The marker of a list's item: "•", the item's number ("3."), or its task box ("☐", "☑").
std::string itemMarker(const md::Node* list, const md::Node* item, std::size_t index);

}  // namespace pyx::gui
