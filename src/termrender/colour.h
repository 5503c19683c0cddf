// Colours and text attributes of rendered text, and the SGR escape sequences that select them.
// A colour is either an index into the xterm 256-colour palette or a 24-bit value; a terminal
// that does not take 24-bit colours gets the nearest palette index instead.
#pragma once

#include <cstdint>
#include <string>

namespace pyx::termrender {

struct Colour {
  enum class Kind : std::uint8_t { None, Index, RGB };
  Kind kind = Kind::None;
  std::uint8_t index = 0;
  std::uint8_t r = 0, g = 0, b = 0;

  bool isSet() const { return kind != Kind::None; }
  bool operator==(const Colour&) const = default;
};

constexpr Colour paletteColour(std::uint8_t index) {
  return {Colour::Kind::Index, index, 0, 0, 0};
}
constexpr Colour rgbColour(std::uint32_t rgb) {
  return {Colour::Kind::RGB, 0, static_cast<std::uint8_t>(rgb >> 16),
          static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// The look of one run of text: colours plus attribute flags.
struct TextStyle {
  Colour fg = {}, bg = {};
  bool bold = false, italic = false, underline = false, crossedOut = false;

  bool operator==(const TextStyle&) const = default;
};

// How colours reach the terminal: not at all, as palette indices, or as 24-bit values.
enum class ColourMode : std::uint8_t { None, Palette256, TrueColour };

// The xterm palette index nearest to a 24-bit colour (from the 6x6x6 cube or the grey ramp).
std::uint8_t nearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Appends the sequence that resets all attributes and then selects `style`. Nothing in
// ColourMode::None.
void appendStyle(std::string& out, const TextStyle& style, ColourMode mode);

// Appends the reset sequence. Nothing in ColourMode::None.
void appendReset(std::string& out, ColourMode mode);

// Appends `text` in `style`, followed by a reset, so the piece leaves no state behind.
void appendStyled(std::string& out, const TextStyle& style, std::string_view text, ColourMode mode);

}  // namespace pyx::termrender
