// Sixel through libsixel: it picks a palette of at most 256 colours and writes the image.
#include <sixel.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "termimage/encoders.h"

namespace pyx::termimage::detail {

namespace {

constexpr int kPaletteColours = 256;
constexpr int kSixelRow = 6;  // pixel rows a sixel character covers

struct OutputDeleter {
  void operator()(sixel_output_t* output) const { sixel_output_unref(output); }
};
struct DitherDeleter {
  void operator()(sixel_dither_t* dither) const { sixel_dither_unref(dither); }
};

int appendOutput(char* data, int size, void* out) {
  static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
  return 0;
}

// The pixels as RGB over the background (alpha blended in sRGB, as terminals blend text).
std::vector<unsigned char> flatten(const Picture& pixels, Rgb background) {
  const std::array<int, 3> under = {background.red, background.green, background.blue};
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  std::vector<unsigned char> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const int alpha = pixels.rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      const int over = pixels.rgba[i * 4 + c];
      rgb[i * 3 + c] =
          static_cast<unsigned char>((over * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
  }
  return rgb;
}

// The picture's own colours when there are few enough for one palette. libsixel's palette
// comes from a sample of every sixth pixel, which can miss the colour of a thin line or a
// small area altogether; a picture of few colours (a diagram, an icon) is better off exact.
std::optional<std::vector<unsigned char>> exactPalette(const std::vector<unsigned char>& rgb) {
  std::unordered_set<std::uint32_t> seen;
  std::vector<unsigned char> palette;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const std::uint32_t colour = std::uint32_t{rgb[i]} << 16 | rgb[i + 1] << 8 | rgb[i + 2];
    if (!seen.insert(colour).second) continue;
    if (seen.size() > kPaletteColours) return std::nullopt;
    palette.insert(palette.end(), {rgb[i], rgb[i + 1], rgb[i + 2]});
  }
  return palette;
}

// libsixel builds its palette from colours cut to five bits a channel, so full white comes out
// as 97 % grey. Each palette colour is moved to the mean of the pixels nearest to it, which
// makes the colours of a picture with few of them exact and those of a photograph closer.
void refinePalette(sixel_dither_t* dither, const std::vector<unsigned char>& rgb) {
  const int colours = sixel_dither_get_num_of_palette_colors(dither);
  const unsigned char* palette = sixel_dither_get_palette(dither);
  if (colours <= 0 || palette == nullptr) return;
  // The nearest colour of each five-bit box, found once per box.
  std::vector<short> nearest(1 << 15, -1);
  std::vector<std::array<long long, 4>> sums(static_cast<std::size_t>(colours), {0, 0, 0, 0});
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int box = (rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3);
    if (nearest[box] < 0) {
      int best = 0;
      int bestDistance = INT_MAX;
      for (int p = 0; p < colours; ++p) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
          const int d = rgb[i + c] - palette[p * 3 + c];
          distance += d * d;
        }
        if (distance < bestDistance) {
          best = p;
          bestDistance = distance;
        }
      }
      nearest[box] = static_cast<short>(best);
    }
    auto& sum = sums[static_cast<std::size_t>(nearest[box])];
    for (int c = 0; c < 3; ++c) sum[c] += rgb[i + c];
    ++sum[3];
  }
  std::vector<unsigned char> refined(palette, palette + static_cast<std::ptrdiff_t>(colours) * 3);
  for (int p = 0; p < colours; ++p) {
    const auto& sum = sums[static_cast<std::size_t>(p)];
    if (sum[3] == 0) continue;
    for (int c = 0; c < 3; ++c) {
      refined[p * 3 + c] = static_cast<unsigned char>((sum[c] + sum[3] / 2) / sum[3]);
    }
  }
  sixel_dither_set_palette(dither, refined.data());
}

}  // namespace

std::string sixelImage(const Picture& pixels, Rgb background) {
  if (pixels.width <= 0 || pixels.height <= 0) return {};
  std::vector<unsigned char> rgb = flatten(pixels, background);
  std::string out;
  sixel_output_t* rawOutput = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&rawOutput, appendOutput, &out, nullptr))) return {};
  const std::unique_ptr<sixel_output_t, OutputDeleter> output(rawOutput);
  const std::optional<std::vector<unsigned char>> exact = exactPalette(rgb);
  sixel_dither_t* rawDither = nullptr;
  const int colours = exact ? static_cast<int>(exact->size() / 3) : kPaletteColours;
  if (SIXEL_FAILED(sixel_dither_new(&rawDither, colours, nullptr))) return {};
  const std::unique_ptr<sixel_dither_t, DitherDeleter> dither(rawDither);
  if (exact) {
    // Every pixel has its colour in the palette: there is no error to diffuse.
    std::vector<unsigned char> palette = *exact;
    sixel_dither_set_palette(dither.get(), palette.data());
    sixel_dither_set_diffusion_type(dither.get(), SIXEL_DIFFUSE_NONE);
  } else {
    if (SIXEL_FAILED(sixel_dither_initialize(dither.get(), rgb.data(), pixels.width, pixels.height,
                                             SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO,
                                             SIXEL_REP_AUTO, SIXEL_QUALITY_AUTO))) {
      return {};
    }
    refinePalette(dither.get(), rgb);
  }
  if (SIXEL_FAILED(
          sixel_encode(rgb.data(), pixels.width, pixels.height, 3, dither.get(), output.get()))) {
    return {};
  }
  // libsixel 1.10 begins a picture lower than one sixel row with a graphics new line ("-"),
  // which would draw it six pixels low. Such a picture has one sixel row and so needs no "-".
  if (pixels.height < kSixelRow) std::erase(out, '-');
  return out;
}

}  // namespace pyx::termimage::detail
