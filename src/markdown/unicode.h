// The few Unicode facts that Markdown syntax depends on: whitespace and punctuation beside
// emphasis delimiters, word characters beside emoji shortcodes, and case folding of link labels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pyx::md {

// The code point that ends just before `pos`, or that starts at `pos`; '\n' at either end of
// the text (the edges of a run of inline content count as line ends).
char32_t codePointBefore(std::string_view text, std::size_t pos);
char32_t codePointAt(std::string_view text, std::size_t pos);

bool isUnicodeWhitespace(char32_t c);
bool isUnicodePunctuation(char32_t c);
// A letter, a digit or an underscore, in any script.
bool isUnicodeWordChar(char32_t c);

// Appends the full Unicode case folding of `text` to `out`; invalid UTF-8 is kept as it is.
void appendCaseFolded(std::string& out, std::string_view text);

}  // namespace pyx::md
