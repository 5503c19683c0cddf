// Terminal columns: how far a monospaced terminal advances for a text. The viewer's screen
// writer and the Markdown renderer both measure with these, so a line the renderer fitted to a
// width is never cut by the screen. Wide East Asian characters and emoji take two columns,
// combining marks, control characters and escape sequences none, a tab reaches the next
// multiple of eight, and a byte that is not UTF-8 takes one (the terminal shows U+FFFD).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pyx::termtext {

// Columns of one code point: 0, 1 or 2.
int charWidth(char32_t codePoint);

// Columns of a line of text, tabs counted from its first column.
std::size_t displayWidth(std::string_view text);

// One line made safe to print and cut to at most `width` columns. Colour and style (SGR)
// sequences and hyperlinks are kept (a hyperlink the cut leaves open is ended); every other
// escape sequence and control character is dropped, since a line must never move the cursor or
// change the terminal's modes. Tabs become spaces; bytes that are not UTF-8 become U+FFFD.
std::string fitLine(std::string_view line, std::size_t width);

// Columns of a line marked with sequences of their own: a hyperlink around them, or a look laid
// over the line's own (a search hit).
struct Decoration {
  std::size_t column = 0;
  std::size_t width = 0;
  std::string_view start;  // written before the first column
  std::string_view end;    // written after the last
  // A look over the line's: written again after each of the line's own style changes inside,
  // and the line's style written again after `end`.
  bool styled = false;
};

// `line` with the decorations (in order of column, apart from each other) written into it.
std::string decorate(std::string_view line, std::span<const Decoration> decorations);

}  // namespace pyx::termtext
