#include "termimage/fit.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cstdint>

namespace pyx::termimage {

Fit fit(int width, int height, CellSize cell, int columns, int rows) {
  if (width <= 0 || height <= 0 || cell.width <= 0 || cell.height <= 0 || columns <= 0 ||
      rows <= 0) {
    return {};
  }
  // The room in pixels; exact integer arithmetic keeps a picture that is just as wide as the
  // column from losing a pixel to rounding.
  const std::int64_t roomWidth = std::int64_t{columns} * cell.width;
  const std::int64_t roomHeight = std::int64_t{std::max(1, rows / 2)} * cell.height;
  std::int64_t w = width;
  std::int64_t h = height;
  if (w > roomWidth || h > roomHeight) {
    if (roomWidth * h <= roomHeight * w) {  // the width limits
      h = h * roomWidth / w;
      w = roomWidth;
    } else {
      w = w * roomHeight / h;
      h = roomHeight;
    }
  }
  Fit f;
  f.width = static_cast<int>(std::max<std::int64_t>(1, w));
  f.height = static_cast<int>(std::max<std::int64_t>(1, h));
  f.columns = (f.width + cell.width - 1) / cell.width;
  f.rows = (f.height + cell.height - 1) / cell.height;
  f.cell = cell;
  return f;
}

Picture scale(const Picture& picture, int width, int height) {
  if (width == picture.width && height == picture.height) return picture;
  if (width <= 0 || height <= 0 || picture.rgba.empty()) return {};
  Picture scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // Filtered in linear light with alpha weighting, so edges against transparency stay clean.
  stbir_resize_uint8_srgb(picture.rgba.data(), picture.width, picture.height, 0, scaled.rgba.data(),
                          width, height, 0, 4, 3, 0);
  return scaled;
}

}  // namespace pyx::termimage
