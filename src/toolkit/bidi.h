// Bidirectional text: the embedding level of each character of a paragraph (odd levels run
// right to left), worked out with FriBidi, and the display order of a line from those levels.
// A paragraph takes its direction from its first strong character, as a browser does for
// dir="auto"; one without any is left to right.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pyx::toolkit {

enum class TextDirection : std::uint8_t { LeftToRight, RightToLeft };

// The direction of a paragraph of UTF-8 text: that of its first strong character.
TextDirection paragraphDirection(std::string_view text);

// The levels of a paragraph's code points (one level each, into `levels`) and its direction.
TextDirection embeddingLevels(std::span<const char32_t> codePoints,
                              std::vector<std::uint8_t>& levels);

// Puts the positions 0..n-1 of a line's pieces into display order, left to right, given each
// piece's level: every stretch at a level or above is reversed, from the highest level down to
// the lowest odd one.
void displayOrder(std::span<const std::uint8_t> levels, std::vector<std::uint32_t>& order);

// True for code points of right-to-left scripts and for the marks and controls that make text
// run right to left: a paragraph without any needs no reordering.
bool startsRightToLeft(char32_t codePoint);

}  // namespace pyx::toolkit
