// Measuring and cutting screen lines by the columns they take on a terminal, where escape
// sequences take none and East Asian wide characters take two.
#pragma once

#include <string>
#include <string_view>

namespace pyx::termui {

// Columns the text takes on a terminal; escape sequences and control characters take none.
int displayWidth(std::string_view text);

// One line made safe to print and cut to at most `width` columns. Colour and style (SGR)
// sequences are kept; every other escape sequence and control character is dropped, since a
// line must never move the cursor or change the terminal's modes. Tabs become spaces up to the
// next multiple of eight columns; bytes that are not UTF-8 show as U+FFFD.
std::string fitLine(std::string_view line, int width);

}  // namespace pyx::termui
