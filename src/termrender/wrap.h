// Word wrapping of styled text into terminal lines. Input is a list of spans (text with one
// look); output is lines that each carry their own escape sequences, so any line can be shown
// without the ones before it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "termrender/colour.h"

namespace pyx::termrender {

// A width that no text reaches: wrapping is off.
inline constexpr int kUnlimited = 1 << 30;

struct Span {
  TextStyle style = {};
  std::string text = {};    // visible text; "\n" forces a line break
  bool keepSpaces = false;  // its spaces are part of the words around them (frames of code)
};

struct Line {
  std::string text = {};  // styled text, ending with a reset when it set a style
  int width = 0;          // columns
};

// Appends `text` in `style` to the spans, merging with the last span when the look is the same.
void appendSpan(std::vector<Span>& spans, const TextStyle& style, std::string_view text,
                bool keepSpaces = false);

// Breaks spans into lines of at most `width` columns. Lines break at spaces (which are dropped
// at the break) and next to wide characters, so text without spaces such as Chinese or Japanese
// still flows; a word longer than the width is split between characters.
void wrapSpans(std::span<const Span> spans, int width, ColourMode mode, std::vector<Line>& out);

// Columns the spans take on one line, hard breaks aside: the widest of their lines.
int naturalWidth(std::span<const Span> spans);

// Breaks one preformatted line (spaces kept) into pieces of at most `width` columns.
void splitPreformatted(std::span<const Span> spans, int width, ColourMode mode,
                       std::vector<Line>& out);

}  // namespace pyx::termrender
