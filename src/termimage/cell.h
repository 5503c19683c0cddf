// The size of one character cell in pixels, which turns a picture's pixels into text rows and
// columns.
#pragma once

namespace pyx::termimage {

struct CellSize {
  int width = 0;
  int height = 0;
};

// Used when the terminal does not say: a common size of monospaced fonts at 12 points.
inline constexpr CellSize kDefaultCellSize{10, 20};

}  // namespace pyx::termimage
