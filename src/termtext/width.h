// Terminal columns: how far a monospaced terminal advances for a text. The viewer's screen
// writer and the Markdown renderer both measure with these, so a line the renderer fitted to a
// width is never cut by the screen. Wide East Asian characters and emoji take two columns,
// combining marks, control characters and escape sequences none, a tab reaches the next
// multiple of eight, and a byte that is not UTF-8 takes one (the terminal shows U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pyx::termtext {

// Columns of one code point: 0, 1 or 2.
int charWidth(char32_t codePoint);

// Columns of a line of text, tabs counted from its first column.
std::size_t displayWidth(std::string_view text);

// One line made safe to print and cut to at most `width` columns. Colour and style (SGR)
// sequences are kept; every other escape sequence and control character is dropped, since a
// line must never move the cursor or change the terminal's modes. Tabs become spaces; bytes
// that are not UTF-8 become U+FFFD.
std::string fitLine(std::string_view line, std::size_t width);

}  // namespace pyx::termtext
