// The inside of the page writer: the state of one body (htmlRenderer) and the helpers that the
// block, inline, table and code writers share. Only the html*.cpp files and their tests use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // "-1", ... appended for the second, third, ... heading of the same slug.
  std::string uniqueSlug(std::string_view text);

  // Everything written, with what `out` held before.
  std::string takeBody() { return std::move(b_); }

 private:
  // One node and everything below it, as enter and leave steps of a walk.
  void write(const md::Node* node);
  // Writes what comes before a node's children; false when the node is complete (its
  // children are written by then or not at all) and needs no leave step.
  bool enter(const md::Node* node);
  void leave(const md::Node* node);

  void heading(const md::Node* node);
  void list(const md::Node* node);
  void title(const md::Node* node);  // the title attribute of a link or image, when it has one
  void link(const md::Node* node);
  void autolink(const md::Node* node);
  void image(const md::Node* node);
  void text(const md::Node* node);
  void table(const md::Node* node);
  void tableCells(const md::Node* row, std::string_view name);
  void codeBlock(std::string_view language, std::string_view code);

  std::string_view src_;
  std::string b_;
  std::unordered_map<std::string, std::int64_t> slugs_;
  HTMLOptions opt_;
};

// Whether a list item starts with a task check box (directly or as its first paragraph's
// first inline).
bool hasTaskBox(const md::Node* item);

// The footnote number of the nearest footnote reference or definition at or above node; 0
// when there is none.
int footnoteIndex(const md::Node* node);

// The alt text of an image: its description's plain text, trimmed.
std::string plainTextOf(const md::Node* node, std::string_view src);

// Every limit on embedding: files larger than this stay links, so one image cannot blow up
// the page (it is held twice in memory while being encoded).
inline constexpr std::uint64_t kMaxEmbeddedImage = 8 * 1024 * 1024;

// The data URI of a local image file: destination taken as a path (relative ones resolved
// against baseDir, which must then not be empty), a regular file of at most
// kMaxEmbeddedImage bytes whose type (by extension, else by content) is an image type.
std::optional<std::string> imageDataURI(std::string_view baseDir, std::string_view destination);

// How an address is used, which decides what counts as able to run script.
enum class URLUse : std::uint8_t { Link, Image };

// The address unchanged, or empty when its scheme is javascript:, vbscript: or data: (for
// images "data:image/..." is kept), judged the way browsers read it: leading control
// characters and spaces skipped, tabs and line ends ignored, letters in any case.
std::string_view safeURL(std::string_view url, URLUse use);

}  // namespace pyx::html
