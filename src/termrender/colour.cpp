/*
 * Turns colours into 24-bit values, palette indices and SGR escape sequences, and shifts a
 * foreground until it stands out from its background. The nearest palette index is worked out when
 * a 24-bit colour is built and travels with it, so the contrast checks and the written sequences
 * use the same index in 256-colour mode. The functions keep no state between calls; the sequences
 * are appended to the caller's string.
 */
#include "termrender/colour.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace pyx::termrender {

namespace {

// Channel levels of the palette's 6x6x6 colour cube (indices 16 to 231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
// The grey ramp (indices 232 to 255) starts at this level and rises by kGreyStep.
constexpr int kGreyBase = 8;
constexpr int kGreyStep = 10;
// The ramp ends at 8 + 23 * 10 = 238, so pure black and white come from the cube.
constexpr int kGreyCount = 24;

// The first sixteen palette entries as xterm shows them.
constexpr std::array<std::uint32_t, 16> kSystemColours = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// Steps of a colour on its way to black or white while looking for enough contrast, and how far
// each goes (a twentieth of the way).
constexpr int kAdjustSteps = 20;

// Each channel must lie in 0 to 255: nothing is masked, so a larger value would spill into its
// neighbour.
std::uint32_t pack(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

std::uint32_t paletteRGB(std::uint8_t index) {
  if (index < kSystemColours.size()) return kSystemColours[index];
  if (index >= 232) {
    const int level = kGreyBase + (index - 232) * kGreyStep;
    return pack(level, level, level);
  }
  // The cube index is a base-6 number with red as its highest digit. Index 208 gives 192, hence
  // steps 5, 2, 0 and the colour 255, 135, 0.
  const int cube = index - 16;
  return pack(kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]);
}

double luminance(std::uint32_t rgb) {
  // Undoes the sRGB curve. The mask lets callers pass a shifted value with higher channels still
  // in it.
  const auto linear = [](std::uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// Whether `fg` on `bg` reaches `minRatio` as a 24-bit terminal and as a 256-colour one shows it.
bool reaches(const Colour& fg, const Colour& bg, double minRatio) {
  // The fallback of 0 never counts here, since readableOn returns early when either colour is
  // unset.
  for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256}) {
    if (contrastRatio(shownRGB(fg, mode, 0), shownRGB(bg, mode, 0)) < minRatio) return false;
  }
  return true;
}

int nearestCubeStep(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // The levels are unevenly spaced, hence a search. A tie keeps the lower step: 115 is 20 away
    // from both 95 and 135 and yields 95.
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

void appendNumber(std::string& out, unsigned value) {
  char buffer[8];
  // The numbers written here are at most 255, so eight characters suffice. to_chars adds no
  // terminator, so the text is bounded by end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

// Appends ";38;..." or ";48;..." for one colour; `base` is 38 (foreground) or 48 (background).
void appendColour(std::string& out, const Colour& colour, unsigned base, ColourMode mode) {
  switch (colour.kind) {
    case Colour::Kind::None:
      return;
    case Colour::Kind::Index:
      out += ';';
      appendNumber(out, base);
      out += ";5;";
      appendNumber(out, colour.index);
      return;
    case Colour::Kind::RGB:
      out += ';';
      appendNumber(out, base);
      if (mode == ColourMode::TrueColour) {
        out += ";2;";
        appendNumber(out, colour.r);
        out += ';';
        appendNumber(out, colour.g);
        out += ';';
        appendNumber(out, colour.b);
      } else {
        out += ";5;";
        appendNumber(out, colour.index);
      }
      return;
  }
}

}  // namespace

std::uint8_t nearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int ri = nearestCubeStep(r), gi = nearestCubeStep(g), bi = nearestCubeStep(b);
  const int cubeDistance = distance(r, g, b, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);
  const int average = (r + g + b) / 3;
  // Adding half a step rounds to the nearest grey: an average of 128 gives 125 / 10 = 12, which is
  // level 128 and index 244. An average of 255 gives 25 and is cut to 23 below.
  int grey = (average - kGreyBase + kGreyStep / 2) / kGreyStep;
  if (grey < 0) grey = 0;
  if (grey >= kGreyCount) grey = kGreyCount - 1;
  const int level = kGreyBase + grey * kGreyStep;
  const int greyDistance = distance(r, g, b, level, level, level);
  // A tie goes to the cube. Indices 0 to 15 are never returned.
  if (greyDistance < cubeDistance) return static_cast<std::uint8_t>(232 + grey);
  return static_cast<std::uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

Colour rgbColour(std::uint32_t rgb) {
  const auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
             b = static_cast<std::uint8_t>(rgb);
  return {Colour::Kind::RGB, nearestPaletteIndex(r, g, b), r, g, b};
}

std::uint32_t shownRGB(const Colour& colour, ColourMode mode, std::uint32_t fallback) {
  switch (colour.kind) {
    case Colour::Kind::None:
      return fallback;
    case Colour::Kind::Index:
      return paletteRGB(colour.index);
    case Colour::Kind::RGB:
      if (mode == ColourMode::Palette256) return paletteRGB(colour.index);
      return pack(colour.r, colour.g, colour.b);
  }
  return fallback;
}

double contrastRatio(std::uint32_t a, std::uint32_t b) {
  double lighter = luminance(a), darker = luminance(b);
  if (lighter < darker) std::swap(lighter, darker);
  // The 0.05 keeps the divisor above zero for black; white on black gives 1.05 / 0.05 = 21.
  return (lighter + 0.05) / (darker + 0.05);
}

bool isLightColour(std::uint32_t rgb) {
  return contrastRatio(rgb, 0x000000) > contrastRatio(rgb, 0xFFFFFF);
}

Colour readableOn(const Colour& fg, const Colour& bg, double minRatio) {
  if (!fg.isSet() || !bg.isSet() || reaches(fg, bg, minRatio)) return fg;
  const std::uint32_t start = shownRGB(fg, ColourMode::TrueColour, 0);
  const int r = static_cast<int>(start >> 16), g = static_cast<int>(start >> 8 & 0xFF),
            b = static_cast<int>(start & 0xFF);
  // The smallest step towards black or towards white that is enough; the extreme if none is.
  for (int step = 1; step <= kAdjustSteps; ++step) {
    // Black is tried before white at each step, so the darker candidate wins when both would do.
    for (const int target : {0, 255}) {
      const auto mix = [&](int channel) {
        // Multiplying before dividing keeps the precision: 100 at step 5 becomes 75 towards black
        // and 138 towards white. Step 20 lands exactly on the target.
        return channel + (target - channel) * step / kAdjustSteps;
      };
      const Colour candidate = rgbColour(pack(mix(r), mix(g), mix(b)));
      if (reaches(candidate, bg, minRatio)) return candidate;
    }
  }
  // Reached only when neither black nor white meets the ratio in both modes.
  const std::uint32_t back = shownRGB(bg, ColourMode::TrueColour, 0);
  return rgbColour(contrastRatio(0x000000, back) >= contrastRatio(0xFFFFFF, back) ? 0x000000
                                                                                  : 0xFFFFFF);
}

void appendStyle(std::string& out, const TextStyle& style, ColourMode mode) {
  if (mode == ColourMode::None) return;
  // The leading 0 clears earlier attributes, so the sequence describes the whole look. Bold with
  // palette colour 208 gives ESC[0;1;38;5;208m.
  out += "\x1b[0";
  if (style.bold) out += ";1";
  if (style.italic) out += ";3";
  if (style.underline) out += ";4";
  if (style.crossedOut) out += ";9";
  appendColour(out, style.fg, 38, mode);
  appendColour(out, style.bg, 48, mode);
  out += 'm';
}

void appendReset(std::string& out, ColourMode mode) {
  if (mode != ColourMode::None) out += "\x1b[0m";
}

void appendStyled(std::string& out, const TextStyle& style, std::string_view text,
                  ColourMode mode) {
  // Empty text adds no sequences. Otherwise the closing reset also ends any look active before the
  // call, so a caller going on in an outer style must append it again.
  if (text.empty()) return;
  appendStyle(out, style, mode);
  out += text;
  appendReset(out, mode);
}

}  // namespace pyx::termrender
