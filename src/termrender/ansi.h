// Terminal text for print mode and the terminal viewer: Markdown rendered in the "dark" or
// "light" terminal style (chosen from the theme and, for "auto", from the terminal's reported
// background), with footnotes turned into numbered references and a list at the end, and with
// every escape sequence removed when colour is off. Lines splits the result into screen lines.
// Nothing here keeps state between calls; the patterns are compiled once and only read after.
// For large documents the same text comes a top-level block at a time: a Document is parsed
// once (the slow part, on any thread) and an AnsiRendering hands out its text piece by piece.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"
#include "sys/error.h"
#include "termrender/termrender.h"

namespace pyx::termrender {

// A Markdown document ready to be rendered for the terminal: the footnote pre-pass applied and
// the result parsed. Nothing in it depends on width, style or colour. Making one touches no
// shared state, so it may happen on any thread; it stays where it was made.
class Document {
 public:
  // Borrows `source`, which must outlive the document.
  explicit Document(std::string_view source);
  // Shares `source`; lets go of it once the pre-pass has replaced it, when it is the last owner.
  explicit Document(std::shared_ptr<const std::string> source);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The Markdown after the pre-pass: the source itself when the pass changed nothing.
  std::string_view text() const { return text_; }
  const md::Tree& tree() const { return tree_; }

 private:
  void prepare();

  std::shared_ptr<const std::string> owner_;
  std::string rewritten_;
  std::string_view text_;
  md::Tree tree_;
};

// How a document is rendered for a terminal.
struct AnsiOptions {
  std::int64_t width = 0;      // columns to wrap at; 0: no wrapping
  std::string theme = "auto";  // "dark", "light", or anything else for the automatic choice
  bool colour = true;          // without it the text carries no escape sequences
  std::string baseDir;         // relative targets are joined to it; empty: kept as written
  // The terminal shows hyperlinks: relative link targets appear as written, since the hyperlink
  // carries where they lead.
  bool hyperlinks = false;
  // The hyperlinks are written into the text (OSC 8), with this host in file:// addresses;
  // otherwise a caller that wants them writes them from the notes.
  bool writeHyperlinks = false;
  std::string host;
  // The links and the lines' source places are kept for takeNotes (not with writeHyperlinks,
  // which uses them itself).
  bool record = false;
  // Images drawn as pictures (see PictureSizer); where they stand is kept for takeNotes, with
  // writeHyperlinks too.
  PictureSizer pictures;
};

// ansi() of a document, a top-level block per call; joined, the pieces are ansi()'s text.
class AnsiRendering {
 public:
  // `document` must outlive the rendering.
  AnsiRendering(const Document& document, const AnsiOptions& options);
  // The settings of ansi().
  AnsiRendering(const Document& document, std::int64_t width, std::string_view theme, bool colour,
                std::string_view baseDir);

  // Appends the next piece; false, appending nothing, once all of it has been appended.
  bool next(std::string& out);
  // How far the rendering has come: 0 at the start, 1 when done.
  double progress() const;
  // Moves what was recorded since the last call into `into` (see BlockRendering::takeNotes).
  void takeNotes(RenderNotes& into);

 private:
  // Appends the piece with its links written as hyperlinks.
  void appendLinked(std::string_view piece, std::string& out);

  BlockRendering blocks_;
  bool colour_;
  bool writeHyperlinks_;
  std::string host_;
  std::string piece_;
  // For writing hyperlinks: the piece's notes, each link's start and the lines and links so far.
  RenderNotes notes_;
  std::vector<PicturePlace> pictures_;  // taken with the hyperlinks' notes, kept for takeNotes
  std::vector<std::string> starts_;
  std::size_t lines_ = 0;
  std::size_t links_ = 0;
};

// Renders `source` wrapped at `width` columns (0: no wrapping). `theme` is "dark", "light" or
// anything else for automatic choice; without `colour` the text carries no escape sequences.
// Relative link and image targets are shown joined to `baseDir` when it is not empty.
std::string ansi(std::string_view source, std::int64_t width, std::string_view theme, bool colour,
                 std::string_view baseDir);

// The same text handed to `write` in pieces of whole top-level blocks, so that it need not be
// held whole; stops at the first error that `write` returns and returns it. Takes the source
// over, to let it go once the footnote pre-pass has replaced it.
using TextSink = std::function<sys::Result<void>(std::string_view)>;
sys::Result<void> writeAnsi(std::string source, const AnsiOptions& options, const TextSink& write);
sys::Result<void> writeAnsi(std::string source, std::int64_t width, std::string_view theme,
                            bool colour, std::string_view baseDir, const TextSink& write);

// The screen lines of rendered text: CR LF read as LF, one final line end dropped.
std::vector<std::string> lines(std::string_view rendered);

// The wrap width for text shown on a terminal `columns` wide: two columns short of it, so the
// right edge keeps a margin like the left; a terminal under 20 columns gets the width of one of
// 80, since text any narrower would be unreadable.
std::int64_t terminalWrapWidth(std::int64_t columns);

// Whether COLORFGBG reports a light background (its last field is 7 or 15).
bool lightBackground();

// The footnote pre-pass: references become "[n]", definitions move to a numbered list under a
// rule and a bold "Footnotes" line at the end. Fenced code is left alone.
std::string preprocess(std::string_view markdown);

// The terminal style for a theme: "dark" or "light"; always "dark" without colour.
std::string_view styleName(std::string_view theme, bool colour);

}  // namespace pyx::termrender
