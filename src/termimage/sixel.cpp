// DEC sixel: a palette, then the picture in rows six pixels high; within a row, one pass per
// colour that marks its pixels, one character for each column of six.
#include <algorithm>
#include <array>
#include <vector>

#include "termimage/encoders.h"
#include "termimage/palette.h"

namespace pyx::termimage::detail {

namespace {

constexpr int kSixelRow = 6;  // pixel rows a sixel character covers
// Runs of the same character at least this long are written as "!count character".
constexpr int kShortestRun = 4;

// The pixels as RGB over the background (alpha blended in sRGB, as terminals blend text).
std::vector<std::uint8_t> flatten(const Picture& pixels, Rgb background) {
  const std::array<int, 3> under = {background.red, background.green, background.blue};
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  std::vector<std::uint8_t> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const int alpha = pixels.rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      const int over = pixels.rgba[i * 4 + c];
      rgb[i * 3 + c] =
          static_cast<std::uint8_t>((over * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
  }
  return rgb;
}

void appendRun(std::string& out, char sixel, int length) {
  if (length >= kShortestRun) {
    out.push_back('!');
    out.append(std::to_string(length));
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(length), sixel);
  }
}

// One colour's pass over a row of sixels: its bits per column, up to its last column.
void appendPass(std::string& out, const std::vector<std::uint8_t>& bits, int last) {
  int x = 0;
  while (x <= last) {
    int end = x + 1;
    while (end <= last && bits[end] == bits[x]) ++end;
    appendRun(out, static_cast<char>('?' + bits[x]), end - x);
    x = end;
  }
}

}  // namespace

std::string sixelImage(const Picture& pixels, Rgb background) {
  const int width = pixels.width;
  const int height = pixels.height;
  if (width <= 0 || height <= 0) return {};
  const IndexedPixels indexed = indexColours(flatten(pixels, background), width, height);
  const int colours = static_cast<int>(indexed.palette.size() / 3);

  // P2 = 1: bits left clear are not painted, so the last row of sixels paints no more than the
  // picture's own rows. The raster attributes give square pixels and the size.
  std::string out = "\x1bP0;1;0q\"1;1;";
  out.append(std::to_string(width)).append(1, ';').append(std::to_string(height));
  for (int p = 0; p < colours; ++p) {
    out.append(1, '#').append(std::to_string(p)).append(";2");
    for (int c = 0; c < 3; ++c) {
      out.append(1, ';').append(
          std::to_string((indexed.palette[static_cast<std::size_t>(p) * 3 + c] * 100 + 127) / 255));
    }
  }
  // For each colour, its bits in every column of the current row, and its last column there.
  std::vector<std::vector<std::uint8_t>> bits(
      static_cast<std::size_t>(colours),
      std::vector<std::uint8_t>(static_cast<std::size_t>(width)));
  std::vector<int> last(static_cast<std::size_t>(colours), -1);
  for (int top = 0; top < height; top += kSixelRow) {
    if (top > 0) out.push_back('-');
    std::vector<int> present;
    for (int dy = 0; dy < kSixelRow && top + dy < height; ++dy) {
      const std::uint8_t* row = &indexed.indexes[static_cast<std::size_t>(top + dy) * width];
      for (int x = 0; x < width; ++x) {
        const std::size_t p = row[x];
        if (last[p] < 0) present.push_back(static_cast<int>(p));
        bits[p][static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << dy);
        last[p] = std::max(last[p], x);
      }
    }
    for (std::size_t i = 0; i < present.size(); ++i) {
      const auto p = static_cast<std::size_t>(present[i]);
      if (i > 0) out.push_back('$');  // back to the row's first column for the next colour
      out.append(1, '#').append(std::to_string(p));
      appendPass(out, bits[p], last[p]);
      std::fill(bits[p].begin(), bits[p].end(), 0);
      last[p] = -1;
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pyx::termimage::detail
