// Terminal columns of text: what a monospaced terminal advances for each character. East Asian
// wide characters and emoji take two columns, combining marks and other zero-width characters
// none, and escape sequences nothing at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace pyx::termrender {

// Columns of one code point: 0, 1 or 2. Control characters count 0.
int charWidth(char32_t codePoint);

// Columns of a text, skipping the escape sequences that rendered text carries (SGR and other CSI
// sequences, OSC sequences ended by BEL, character-set selections). Invalid UTF-8 bytes count one
// column each, as the replacement character that a terminal shows for them.
std::size_t displayWidth(std::string_view text);

// Length in bytes of the escape sequence at the start of `text`, or 0 when none begins there.
std::size_t escapeSequenceLength(std::string_view text);

}  // namespace pyx::termrender
