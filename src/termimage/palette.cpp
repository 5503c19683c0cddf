#include "termimage/palette.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <unordered_map>

namespace pyx::termimage::detail {

namespace {

std::uint32_t pack(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(blue);
}

// Colours are counted in boxes of five bits a channel (32,768 of them), each keeping the sum of
// its pixels' exact colours, so that a palette colour is the true mean of what it stands for.
constexpr int kBinBits = 5;

int binOf(int red, int green, int blue) {
  constexpr int kShift = 8 - kBinBits;
  return (red >> kShift) << (2 * kBinBits) | (green >> kShift) << kBinBits | (blue >> kShift);
}

struct Bin {
  std::array<int, 3> position{};  // the box's coordinates, five bits each
  std::uint64_t pixels = 0;
  std::array<std::uint64_t, 3> sums{};
};

std::vector<Bin> histogram(const std::vector<std::uint8_t>& rgb) {
  std::vector<Bin> all(std::size_t{1} << (3 * kBinBits));
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    Bin& bin = all[static_cast<std::size_t>(binOf(rgb[i], rgb[i + 1], rgb[i + 2]))];
    ++bin.pixels;
    for (int c = 0; c < 3; ++c) bin.sums[c] += rgb[i + c];
  }
  std::vector<Bin> used;
  for (std::size_t key = 0; key < all.size(); ++key) {
    if (all[key].pixels == 0) continue;
    Bin bin = all[key];
    for (int c = 0; c < 3; ++c) {
      bin.position[c] = static_cast<int>(key >> ((2 - c) * kBinBits) & ((1 << kBinBits) - 1));
    }
    used.push_back(bin);
  }
  return used;
}

// A range of the bins that becomes one palette colour.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint64_t pixels = 0;
  int axis = 0;   // the channel with the widest range
  int range = 0;  // that range
};

Box measure(const std::vector<Bin>& bins, std::size_t begin, std::size_t end) {
  Box box{begin, end, 0, 0, 0};
  std::array<int, 3> low = {INT_MAX, INT_MAX, INT_MAX};
  std::array<int, 3> high = {0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    box.pixels += bins[i].pixels;
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], bins[i].position[c]);
      high[c] = std::max(high[c], bins[i].position[c]);
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (high[c] - low[c] > box.range) {
      box.range = high[c] - low[c];
      box.axis = c;
    }
  }
  return box;
}

// Median cut: the box with the most pixels times spread is halved, by pixel count, across its
// widest channel, until there are enough boxes. Weighing by pixels gives a large flat area
// (a white background) a box of its own, so its colour stays exact.
std::vector<std::uint8_t> medianCut(std::vector<Bin>& bins) {
  std::vector<Box> boxes = {measure(bins, 0, bins.size())};
  while (boxes.size() < kMaxPaletteColours) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return a.pixels * static_cast<std::uint64_t>(a.range) <
             b.pixels * static_cast<std::uint64_t>(b.range);
    });
    if (widest->range == 0) break;  // every box is one bin
    const Box box = *widest;
    std::sort(bins.begin() + static_cast<std::ptrdiff_t>(box.begin),
              bins.begin() + static_cast<std::ptrdiff_t>(box.end),
              [axis = box.axis](const Bin& a, const Bin& b) {
                return a.position[axis] < b.position[axis];
              });
    std::size_t split = box.begin;
    std::uint64_t below = 0;
    while (split + 1 < box.end && below + bins[split].pixels <= box.pixels / 2) {
      below += bins[split++].pixels;
    }
    split = std::max(split, box.begin + 1);
    *widest = measure(bins, box.begin, split);
    boxes.push_back(measure(bins, split, box.end));
  }
  std::vector<std::uint8_t> palette;
  for (const Box& box : boxes) {
    std::array<std::uint64_t, 3> sums = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c) sums[c] += bins[i].sums[c];
    }
    for (int c = 0; c < 3; ++c) {
      palette.push_back(static_cast<std::uint8_t>((sums[c] + box.pixels / 2) / box.pixels));
    }
  }
  return palette;
}

// The picture's own colours, when it has no more than a palette holds.
std::optional<IndexedPixels> exactColours(const std::vector<std::uint8_t>& rgb) {
  IndexedPixels out;
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  out.indexes.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const auto [at, added] = index.try_emplace(pack(rgb[i], rgb[i + 1], rgb[i + 2]),
                                               static_cast<std::uint8_t>(index.size()));
    if (added) {
      if (index.size() > kMaxPaletteColours) return std::nullopt;
      out.palette.insert(out.palette.end(), {rgb[i], rgb[i + 1], rgb[i + 2]});
    }
    out.indexes.push_back(at->second);
  }
  return out;
}

// The nearest palette colour, exact for colours of the palette and remembered for each
// five-bit box of the others, since dithering asks about every colour near a few.
class Nearest {
 public:
  explicit Nearest(const std::vector<std::uint8_t>& palette)
      : palette_(palette), boxes_(std::size_t{1} << (3 * kBinBits), -1) {
    for (std::size_t p = 0; p * 3 < palette.size(); ++p) {
      exact_.emplace(pack(palette[p * 3], palette[p * 3 + 1], palette[p * 3 + 2]),
                     static_cast<int>(p));
    }
  }

  int operator()(int red, int green, int blue) {
    if (const auto hit = exact_.find(pack(red, green, blue)); hit != exact_.end())
      return hit->second;
    const int box = binOf(red, green, blue);
    if (boxes_[box] < 0) boxes_[box] = search(red, green, blue);
    return boxes_[box];
  }

 private:
  int search(int red, int green, int blue) const {
    int best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t p = 0; p * 3 < palette_.size(); ++p) {
      const int dr = red - palette_[p * 3];
      const int dg = green - palette_[p * 3 + 1];
      const int db = blue - palette_[p * 3 + 2];
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        best = static_cast<int>(p);
        bestDistance = distance;
      }
    }
    return best;
  }

  const std::vector<std::uint8_t>& palette_;
  std::unordered_map<std::uint32_t, int> exact_;
  std::vector<int> boxes_;
};

// Floyd-Steinberg error diffusion onto the palette.
std::vector<std::uint8_t> dither(const std::vector<std::uint8_t>& rgb, int width, int height,
                                 const std::vector<std::uint8_t>& palette) {
  Nearest nearest(palette);
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width) * height);
  // Errors in sixteenths for this row and the next, one spare pixel at each end.
  const std::size_t rowLength = static_cast<std::size_t>(width + 2) * 3;
  std::vector<int> row(rowLength, 0);
  std::vector<int> next(rowLength, 0);
  for (int y = 0; y < height; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      std::array<int, 3> want{};
      for (int c = 0; c < 3; ++c) {
        want[c] = std::clamp(rgb[at * 3 + c] + row[(x + 1) * 3 + c] / 16, 0, 255);
      }
      const int index = nearest(want[0], want[1], want[2]);
      indexes[at] = static_cast<std::uint8_t>(index);
      for (int c = 0; c < 3; ++c) {
        const int error = want[c] - palette[static_cast<std::size_t>(index) * 3 + c];
        row[(x + 2) * 3 + c] += error * 7;
        next[x * 3 + c] += error * 3;
        next[(x + 1) * 3 + c] += error * 5;
        next[(x + 2) * 3 + c] += error;
      }
    }
    std::swap(row, next);
  }
  return indexes;
}

}  // namespace

IndexedPixels indexColours(const std::vector<std::uint8_t>& rgb, int width, int height) {
  // Few enough colours to keep them all: no error, nothing to dither.
  if (std::optional<IndexedPixels> exact = exactColours(rgb)) return std::move(*exact);
  std::vector<Bin> bins = histogram(rgb);
  IndexedPixels out;
  out.palette = medianCut(bins);
  out.indexes = dither(rgb, width, height, out.palette);
  return out;
}

}  // namespace pyx::termimage::detail
