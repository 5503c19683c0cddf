// The inside of the page writer: the state of one body (htmlRenderer) and the helpers that the
// block, inline, table and code writers share. Only the html*.cpp files and their tests use it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "doc/text.h"
#include "html/html.h"
#include "markdown/node.h"

namespace pyx::html {

// Writes the body of one page. Every writer only appends to the body; the tree is walked without
// recursion, so deeply nested documents cannot exhaust the stack.
class HtmlRenderer {
 public:
  // Markup is appended to `out`, which may already hold the start of the page.
  HtmlRenderer(std::string_view src, HTMLOptions opt, std::string out = {})
      : src_(src), b_(std::move(out)), opt_(std::move(opt)) {}

  // Writes every child of node, in order; blocks and inlines alike.
  void children(const md::Node* node);

  // The anchor for a heading with this text: its slug ("section" when empty), with "-0",
  // "-1", ... appended for the second, third, ... heading of the same slug, and further
  // suffixes while the id is taken: no two elements of the page share an id.
  std::string uniqueSlug(std::string_view text);

  // Marks the ids of the footnotes under root (the notes and the references to them) as taken,
  // before any heading takes one.
  void reserveFootnoteIds(const md::Node* root);

  // Everything written, with what `out` held before.
  std::string takeBody() { return std::move(b_); }

  // From now on, whenever a block is complete and the markup held reaches `bytes`, it is handed
  // to `sink` and let go, so that a long page is never held whole.
  void passOn(std::function<void(std::string_view)> sink, std::size_t bytes) {
    sink_ = std::move(sink);
    passOnBytes_ = bytes;
  }

 private:
  // One node and everything below it, as enter and leave steps of a walk.
  void write(const md::Node* node);
  // Writes what comes before a node's children; false when the node is complete (its
  // children are written by then or not at all) and needs no leave step.
  bool enter(const md::Node* node);
  void leave(const md::Node* node);

  void heading(const md::Node* node);
  void alert(const md::Node* node);        // the box and its title; the content follows
  void frontMatter(const md::Node* node);  // the key/value card
  void list(const md::Node* node);
  void title(const md::Node* node);  // the title attribute of a link or image, when it has one
  void link(const md::Node* node);
  void codeSpan(const md::Node* node);  // literal text: nothing resolved
  void autolink(const md::Node* node);
  void image(const md::Node* node);
  void text(const md::Node* node);
  void table(const md::Node* node);
  void tableCells(const md::Node* row, std::string_view name);
  void codeBlock(std::string_view language, std::string_view code);

  std::string_view src_;
  std::string b_;
  std::function<void(std::string_view)> sink_;
  std::size_t passOnBytes_ = 0;
  std::string scratch_;                                  // resolved text before it is escaped
  std::unordered_map<std::string, std::int64_t> slugs_;  // next suffix to try, by slug
  std::unordered_set<std::string> ids_;                  // every id handed out
  HTMLOptions opt_;
};

// Whether a list item starts with a task check box (directly or as its first paragraph's
// first inline).
bool hasTaskBox(const md::Node* item);

// The footnote number of the nearest footnote reference or definition at or above node; 0
// when there is none.
int footnoteIndex(const md::Node* node);

// The id of a footnote reference, and what a back-reference links to: "fnref-N" for the first
// reference to note N, "fnref-N-K" for its K-th.
std::string referenceId(const md::Node* node);

// The alt text of an image: its description's plain text, trimmed.
std::string plainTextOf(const md::Node* node, std::string_view src);

// Every limit on embedding: files larger than this stay links, so one image cannot blow up
// the page (it is held twice in memory while being encoded).
inline constexpr std::uint64_t kMaxEmbeddedImage = std::uint64_t{8} * 1024 * 1024;

// The type of a picture judged by its bytes alone: a sniffed image type, AVIF, or SVG (an XML
// document whose root element is svg); empty for anything else.
std::string_view pictureType(std::string_view data);

// The data URI of a local image file: destination taken as a path (relative ones resolved
// against baseDir, which must then not be empty), a regular file of at most
// kMaxEmbeddedImage bytes whose bytes are a picture (pictureType).
std::optional<std::string> imageDataURI(std::string_view baseDir, std::string_view destination);

// A resolved address as an attribute value: percent-encoded as the CommonMark reference
// renderer does, then escaped.
void appendURL(std::string& out, std::string_view url);

// Where the character that covers byte `at` of text ends: `at` itself unless a valid UTF-8
// character starts before it and runs past it. Pieces cut there keep characters whole.
std::size_t characterEnd(std::string_view text, std::size_t at);

// How an address is used, which decides what counts as able to run script.
enum class URLUse : std::uint8_t { Link, Image };

// The address unchanged, or empty when its scheme is javascript:, vbscript: or data: (for
// images "data:image/..." is kept), judged the way browsers read it: leading control
// characters and spaces skipped, tabs and line ends ignored, letters in any case.
std::string_view safeURL(std::string_view url, URLUse use);

}  // namespace pyx::html
