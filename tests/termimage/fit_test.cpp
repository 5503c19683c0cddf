/*
 * Checks how a picture's pixel size becomes a box of terminal cells, and how its pixels are
 * resampled to a smaller size. The fit cases form a table that one loop compares field by field.
 * The scale cases build pictures in memory and read single bytes of the result, so they rely on
 * four bytes a pixel, stored row by row.
 */
#include "termimage/fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace pyx::termimage {
namespace {

TEST(Fit, InsideTheColumnAndHalfTheScreenNeverEnlarged) {
  constexpr CellSize kCell{8, 16};
  struct Case {
    const char* name;
    int width, height, columns, rows;
    Fit want;
  };
  // With 8x16 cells, 80 columns give 640 pixels and half of 24 rows gives 192. So 400x1600 shrinks
  // to 48x192, which is 6 columns and 12 rows. A partly filled cell counts whole: 100 pixels of
  // height take 7 rows.
  const Case cases[] = {
      {"small: its own size", 10, 10, 80, 24, {2, 1, 10, 10, kCell}},
      {"exactly the column", 640, 100, 80, 24, {80, 7, 640, 100, kCell}},
      {"wide: the column limits", 1600, 400, 80, 40, {80, 10, 640, 160, kCell}},
      {"tall: half the screen limits", 400, 1600, 80, 24, {6, 12, 48, 192, kCell}},
      {"a hair line keeps one pixel", 10000, 1, 80, 24, {80, 1, 640, 1, kCell}},
      {"a one-row screen still gets a row", 100, 100, 80, 1, {2, 1, 16, 16, kCell}},
      {"no column", 100, 100, 0, 24, {}},
      {"no screen", 100, 100, 80, 0, {}},
      {"no picture", 0, 100, 80, 24, {}},
  };
  for (const Case& c : cases) {
    const Fit f = fit(c.width, c.height, kCell, c.columns, c.rows);
    EXPECT_EQ(f.columns, c.want.columns) << c.name;
    EXPECT_EQ(f.rows, c.want.rows) << c.name;
    EXPECT_EQ(f.width, c.want.width) << c.name;
    EXPECT_EQ(f.height, c.want.height) << c.name;
  }
}

Picture filled(int width, int height, std::array<std::uint8_t, 4> colour) {
  Picture p{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    p.rgba.insert(p.rgba.end(), colour.begin(), colour.end());
  return p;
}

TEST(Scale, KeepsColoursAndShrinksToTheSize) {
  // Left half red, right half blue: halving keeps each half its colour.
  Picture p = filled(8, 4, {255, 0, 0, 255});
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) {
      std::uint8_t* px = &p.rgba[static_cast<std::size_t>(y * 8 + x) * 4];
      px[0] = 0;
      px[2] = 255;
    }
  }
  const Picture half = scale(p, 4, 2);
  ASSERT_EQ(half.rgba.size(), 4u * 2 * 4);
  EXPECT_EQ(half.rgba[0], 255);
  EXPECT_EQ(half.rgba[2], 0);
  // Pixel 3 ends the first row of the 4x2 result, so it must come from the blue half.
  EXPECT_EQ(half.rgba[3 * 4 + 0], 0);
  EXPECT_EQ(half.rgba[3 * 4 + 2], 255);
  // A translucent colour stays that colour: transparency does not darken it.
  const Picture glass = scale(filled(9, 9, {200, 100, 50, 100}), 3, 3);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(glass.rgba[i * 4 + 0], 200, 1);
    EXPECT_NEAR(glass.rgba[i * 4 + 1], 100, 1);
    EXPECT_NEAR(glass.rgba[i * 4 + 3], 100, 1);
  }
}

}  // namespace
}  // namespace pyx::termimage
