// How large a picture is drawn: inside the text column and about half the screen's height,
// its aspect kept, never enlarged, covering whole text rows. Also the scaler that makes the
// picture that size.
#pragma once

#include "termimage/cell.h"
#include "termimage/picture.h"

namespace pyx::termimage {

struct Fit {
  int columns = 0;  // text columns the picture covers
  int rows = 0;     // text rows it covers; 0 when there is no room at all
  int width = 0;    // its pixels once scaled
  int height = 0;
  CellSize cell;  // the cell size this was computed for
};

// The size for a picture of width x height pixels in a text column `columns` cells wide on a
// screen `rows` cells high: the picture shrinks (never grows) to at most `columns` columns and
// half the rows (at least one row).
Fit fit(int width, int height, CellSize cell, int columns, int rows);

// The picture resampled to width x height pixels (a copy when that is its size).
Picture scale(const Picture& picture, int width, int height);

}  // namespace pyx::termimage
