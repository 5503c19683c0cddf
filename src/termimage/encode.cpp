/*
 * Turns a band of text rows from a scaled picture into one escape string for the chosen protocol.
 * encode clamps the band, has bandPixels copy out its pixels, passes them to the protocol's writer
 * and wraps the result in cursor save and restore. The picture must already have the Fit's exact
 * pixel size.
 */
#include "termimage/encode.h"

#include <algorithm>
#include <cstring>

#include "termimage/encoders.h"

namespace pyx::termimage {

namespace {

// An octal escape takes at most three digits, so the 7 and the 8 are characters of their own.
constexpr std::string_view kSaveCursor = "\0337";     // ESC 7
constexpr std::string_view kRestoreCursor = "\0338";  // ESC 8

}  // namespace

namespace detail {

Band clampBand(const Fit& fit, Band band) {
  const int first = std::clamp(band.first, 0, fit.rows);
  // With 10 rows, a band of 5 rows from -2 becomes first 0, last 3: the part above the picture is
  // lost, not shifted down.
  const int last = std::clamp(band.first + std::max(0, band.count), first, fit.rows);
  return {first, last - first};
}

Picture bandPixels(const Picture& scaled, const Fit& fit, Band band, bool padded) {
  band = clampBand(fit, band);
  const int top = band.first * fit.cell.height;
  // The last row may be partly filled: with cells 20 high and a picture of 50, row 2 spans 40 to
  // 50. Padded, the other 10 pixel rows keep the zeros from assign and stay transparent.
  const int bottom = std::min(scaled.height, (band.first + band.count) * fit.cell.height);
  Picture out;
  out.width = padded ? fit.columns * fit.cell.width : scaled.width;
  out.height = padded ? band.count * fit.cell.height : std::max(0, bottom - top);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  const std::size_t rowBytes = static_cast<std::size_t>(std::min(out.width, scaled.width)) * 4;
  for (int y = top; y < bottom; ++y) {
    std::memcpy(&out.rgba[static_cast<std::size_t>(y - top) * out.width * 4],
                &scaled.rgba[static_cast<std::size_t>(y) * scaled.width * 4], rowBytes);
  }
  return out;
}

}  // namespace detail

std::string encode(const Picture& scaled, const Fit& fit, Protocol protocol, Band band,
                   Rgb background) {
  band = detail::clampBand(fit, band);
  if (band.count == 0 || scaled.width != fit.width || scaled.height != fit.height) return {};
  std::string drawing;
  switch (protocol) {
    case Protocol::None:
      return {};
    case Protocol::Sixel:
      drawing = detail::sixelImage(detail::bandPixels(scaled, fit, band, false), background);
      break;
    case Protocol::Kitty:
      drawing = detail::kittyCommand(
          detail::bandPixels(scaled, fit, band, true),
          "a=T,c=" + std::to_string(fit.columns) + ",r=" + std::to_string(band.count) + ",C=1");
      break;
    case Protocol::ITerm2:
      drawing =
          detail::iterm2Image(detail::bandPixels(scaled, fit, band, true), fit.columns, band.count);
      break;
  }
  // A writer that fails returns nothing, and then no cursor sequences are sent either.
  if (drawing.empty()) return {};
  // Sixel and iTerm2 terminals move the cursor past the picture, each its own way; saving and
  // restoring it makes every protocol leave it at the picture's top left corner.
  std::string out(kSaveCursor);
  out.append(drawing).append(kRestoreCursor);
  return out;
}

}  // namespace pyx::termimage
