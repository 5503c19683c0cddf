// The terminal Markdown renderer: Markdown to text for a terminal, styled with SGR escape
// sequences after one of the standard styles ("dark", "light"), wrapped to a width counted in
// terminal columns, with margins, quotes, nested lists, bordered tables and highlighted code.
// Relative link and image targets are shown joined to a base directory. Text of the document is
// never passed to the terminal as control sequences. A Renderer is cheap to create and holds no
// state between calls. Top-level blocks are laid out independently of each other, so a
// BlockRendering can hand out the text one top-level block at a time, for callers that show or
// write it as it grows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"
#include "sys/error.h"
#include "termrender/colour.h"

namespace pyx::termrender {

struct Style;

// The links a rendering shows, by where they lead: escapes resolved and a relative target
// joined to the base directory (when there is one); images not inside a link lead to themselves.
// The targets sit end to end in one string, since a long document has many.
class LinkTargets {
 public:
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(start, ends_[i] - start);
  }
  void add(std::string_view target) {
    text_ += target;
    ends_.push_back(text_.size());
  }
  // Adds the other's targets after these.
  void append(const LinkTargets& more) {
    const std::size_t base = text_.size();
    text_ += more.text_;
    for (const std::size_t end : more.ends_) ends_.push_back(base + end);
  }
  void clear() {
    text_.clear();
    ends_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The cells of one line that show a link. Small, since a long document has many.
struct LinkCell {
  std::uint32_t link = 0;  // index into the links recorded, counted from the rendering's first
  std::uint32_t line = 0;  // counted from the rendering's first line
  std::int32_t column = 0;
  std::int32_t width = 0;
};

// Where a line's text is in the source, as a byte offset. Documents stay far below 4 GiB; a
// place beyond is held at the largest.
using SourcePlace = std::uint32_t;

// A heading as a rendering shows it: its text, without looks, and its first line.
struct Heading {
  std::string text;
  std::size_t line = 0;
};

// A picture a terminal draws in place of an image's text: the number its drawer knows it by and
// the text cells it covers.
struct PictureCells {
  std::uint32_t id = 0;
  int columns = 0;
  int rows = 0;  // 0: no picture
};

// Asked for each image of a paragraph, with its destination as written (escapes resolved) and the
// columns free where it stands; none keeps the image's text form. A picture takes whole lines of
// its own, blank but for the indentation around it, and its alt text follows on a line of its
// own in the image text's look, so the line count is what the terminal shows.
using PictureSizer =
    std::function<std::optional<PictureCells>(std::string_view destination, int columns)>;

// Where a picture stands in the text. Small, since a long document may have many.
struct PicturePlace {
  std::uint32_t id = 0;
  std::uint32_t line = 0;   // its first line, counted from the rendering's first line
  std::int32_t column = 0;  // its first column: the indentation's width
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

// What a rendering records beside its text, for callers that follow links, keep a reading place
// or draw pictures. Lines are counted as lines() splits the text.
struct RenderNotes {
  // For each line: where in the Markdown its text comes from, as a byte offset; a line without
  // text of its own (blank lines, borders) has the place of the text before it. Never falls.
  std::vector<SourcePlace> places;
  LinkTargets links;                   // in the order they are shown
  std::vector<LinkCell> cells;         // by line, then column
  std::vector<Heading> headings;       // in order
  std::vector<PicturePlace> pictures;  // by line

  void clear() {
    places.clear();
    links.clear();
    cells.clear();
    headings.clear();
    pictures.clear();
  }
};

// The text of one parsed document, a top-level block per call, in order. Joined, the pieces
// are exactly what Renderer::render returns for the same Markdown.
class BlockRendering {
 public:
  BlockRendering(BlockRendering&&) noexcept;
  BlockRendering& operator=(BlockRendering&&) noexcept;
  ~BlockRendering();

  // Appends the next top-level block's text; the document's opening text comes with the first
  // piece and its closing text with the last. False, appending nothing, once all is written.
  bool next(std::string& out);

  // Moves what was recorded since the last call into `into`, after what it holds; nothing unless
  // the renderer records.
  void takeNotes(RenderNotes& into);

  // Source bytes rendered so far, and the source's size: how far the rendering has come.
  std::size_t sourceDone() const;
  std::size_t sourceSize() const;

 private:
  friend class Renderer;
  struct State;
  explicit BlockRendering(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The two standard styles: "dark" for dark terminal backgrounds, "light" for light ones.
enum class StandardStyle : std::uint8_t { Dark, Light };

class Renderer {
 public:
  explicit Renderer(StandardStyle style);

  // A renderer with the standard style of that name; an error for any other name.
  static sys::Result<Renderer> withStyle(std::string_view name);

  // Relative targets are shown joined to this directory; empty leaves them as written.
  void setBaseURL(std::string_view base) { base_ = base; }
  // Columns to wrap at; 0 (or less) turns wrapping off.
  void setWordWrap(std::int64_t columns);
  void setColourMode(ColourMode mode) { mode_ = mode; }
  // Records links and the source places of lines (BlockRendering::takeNotes).
  void setRecording(bool record) { record_ = record; }
  // Shows relative link targets as written rather than joined to the base: for terminals where
  // the link itself carries the joined address.
  void setTargetsAsWritten(bool asWritten) { asWritten_ = asWritten; }
  // Draws the images of paragraphs that `sizer` gives cells as pictures (see PictureSizer), and
  // records where they stand (BlockRendering::takeNotes).
  void setPictures(PictureSizer sizer) { pictures_ = std::move(sizer); }

  std::string render(std::string_view markdown) const;

  // The tree renderBlocks takes: `markdown` parsed with the extensions this renderer shows.
  static md::Tree parse(std::string_view markdown);
  // Renders a tree made by parse() from `markdown`; both must outlive the BlockRendering.
  BlockRendering renderBlocks(const md::Tree& tree, std::string_view markdown) const;

 private:
  explicit Renderer(const Style& style) : style_(&style) {}

  const Style* style_;
  std::string base_;
  int wrap_ = kDefaultWrap;
  ColourMode mode_ = ColourMode::Palette256;
  bool record_ = false;
  bool asWritten_ = false;
  PictureSizer pictures_;

  // Columns a renderer wraps at until told otherwise.
  static constexpr int kDefaultWrap = 80;
};

}  // namespace pyx::termrender
