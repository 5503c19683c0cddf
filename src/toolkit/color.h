// An sRGB colour with straight (not premultiplied) alpha, 8 bits a channel.
#pragma once

#include <cstdint>

namespace pyx::toolkit {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  // From 0xRRGGBBAA.
  static constexpr Color rgba(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }

  constexpr Color withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }

  friend bool operator==(Color, Color) = default;
};

}  // namespace pyx::toolkit
