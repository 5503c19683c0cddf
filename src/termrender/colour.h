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
  std::uint8_t index = 0;  // for RGB, the nearest palette index, worked out once
  std::uint8_t r = 0, g = 0, b = 0;

  bool isSet() const { return kind != Kind::None; }
  bool operator==(const Colour&) const = default;
};

constexpr Colour paletteColour(std::uint8_t index) {
  return {Colour::Kind::Index, index, 0, 0, 0};
}
Colour rgbColour(std::uint32_t rgb);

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

// The 24-bit value (0xRRGGBB) a terminal shows for a colour in `mode`: a palette index as
// xterm's palette defines it, a 24-bit colour as itself or, in Palette256, as its nearest index.
// An unset colour gives `fallback`.
std::uint32_t shownRGB(const Colour& colour, ColourMode mode, std::uint32_t fallback);

// The contrast ratio of two 24-bit colours as WCAG defines it: 1 (none) to 21 (black on white).
double contrastRatio(std::uint32_t a, std::uint32_t b);

// Whether a background of this 24-bit colour is light: black text reads better on it than white.
bool isLightColour(std::uint32_t rgb);

// `fg` when it reaches `minRatio` against `bg` both in 24-bit colour and in the 256-colour
// palette; otherwise the nearest colour of the same hue, lighter or darker, that does.
Colour readableOn(const Colour& fg, const Colour& bg, double minRatio);

// Appends the sequence that resets all attributes and then selects `style`. Nothing in
// ColourMode::None.
void appendStyle(std::string& out, const TextStyle& style, ColourMode mode);

// Appends the reset sequence. Nothing in ColourMode::None.
void appendReset(std::string& out, ColourMode mode);

// Appends `text` in `style`, followed by a reset, so the piece leaves no state behind.
void appendStyled(std::string& out, const TextStyle& style, std::string_view text, ColourMode mode);

}  // namespace pyx::termrender
