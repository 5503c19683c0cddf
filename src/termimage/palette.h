// At most 256 colours for a picture, as sixel needs: the picture's own colours when it has no
// more, otherwise a palette made by median cut with the pixels dithered onto it.
#pragma once

#include <cstdint>
#include <vector>

namespace pyx::termimage::detail {

inline constexpr int kMaxPaletteColours = 256;

struct IndexedPixels {
  std::vector<std::uint8_t> palette;  // red, green, blue of each colour
  std::vector<std::uint8_t> indexes;  // one palette index a pixel, rows top to bottom
};

// `rgb` holds width x height pixels of three bytes.
IndexedPixels indexColours(const std::vector<std::uint8_t>& rgb, int width, int height);

}  // namespace pyx::termimage::detail
