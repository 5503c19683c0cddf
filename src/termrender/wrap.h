// Word wrapping of styled text into terminal lines. Input is a list of spans (text with one
// look); output is lines that each carry their own escape sequences, so any line can be shown
// without the ones before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "termrender/colour.h"
#include "termrender/termrender.h"

namespace pyx::termrender {

// A width that no text reaches: wrapping is off.
inline constexpr int kUnlimited = 1 << 30;

// A source offset that says: none.
inline constexpr std::size_t kNoSource = static_cast<std::size_t>(-1);

struct Span {
  TextStyle style = {};
  std::string text = {};           // visible text; "\n" forces a line break
  bool keepSpaces = false;         // its spaces are part of the words around them (frames of code)
  std::uint32_t link = 0;          // the link it belongs to (its number, from 1); 0 for none
  std::size_t source = kNoSource;  // where its text starts in the source, when it comes from it
  // A picture that stands here on lines of its own (rows 0: none); such a span has no text, and
  // wrapSpans never sees one.
  PictureCells picture = {};
};

// The columns of a line that show a link.
struct LinkMark {
  std::uint32_t link = 0;  // the link's number, from 1
  int column = 0;
  int width = 0;
};

struct Line {
  std::string text = {};           // styled text, ending with a reset when it set a style
  int width = 0;                   // columns
  std::size_t source = kNoSource;  // where its first text comes from in the source
  std::vector<LinkMark> links = {};
};

// Appends `text` in `style` to the spans, merging with the last span when the look and the link
// are the same (never into a picture).
void appendSpan(std::vector<Span>& spans, const TextStyle& style, std::string_view text,
                bool keepSpaces = false, std::uint32_t link = 0);

// Breaks spans into lines of at most `width` columns. Lines break at spaces (which are dropped
// at the break) and next to wide characters, so text without spaces such as Chinese or Japanese
// still flows; a word longer than the width is split between characters.
void wrapSpans(std::span<const Span> spans, int width, ColourMode mode, std::vector<Line>& out);

// Columns the spans take on one line, hard breaks aside: the widest of their lines.
int naturalWidth(std::span<const Span> spans);

// Columns of the widest piece wrapSpans never breaks unless it must: a word, or a wide character.
int longestWord(std::span<const Span> spans);

// Breaks one preformatted line (spaces kept) into pieces of at most `width` columns.
void splitPreformatted(std::span<const Span> spans, int width, ColourMode mode,
                       std::vector<Line>& out);

}  // namespace pyx::termrender
