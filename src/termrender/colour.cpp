#include "termrender/colour.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace pyx::termrender {

namespace {

// Channel levels of the palette's 6x6x6 colour cube (indices 16 to 231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
// The grey ramp (indices 232 to 255) starts at this level and rises by kGreyStep.
constexpr int kGreyBase = 8;
constexpr int kGreyStep = 10;
constexpr int kGreyCount = 24;

int nearestCubeStep(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

void appendNumber(std::string& out, unsigned value) {
  char buffer[8];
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
        appendNumber(out, nearestPaletteIndex(colour.r, colour.g, colour.b));
      }
      return;
  }
}

}  // namespace

std::uint8_t nearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int ri = nearestCubeStep(r), gi = nearestCubeStep(g), bi = nearestCubeStep(b);
  const int cubeDistance = distance(r, g, b, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);
  const int average = (r + g + b) / 3;
  int grey = (average - kGreyBase + kGreyStep / 2) / kGreyStep;
  if (grey < 0) grey = 0;
  if (grey >= kGreyCount) grey = kGreyCount - 1;
  const int level = kGreyBase + grey * kGreyStep;
  const int greyDistance = distance(r, g, b, level, level, level);
  if (greyDistance < cubeDistance) return static_cast<std::uint8_t>(232 + grey);
  return static_cast<std::uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

void appendStyle(std::string& out, const TextStyle& style, ColourMode mode) {
  if (mode == ColourMode::None) return;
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
  if (text.empty()) return;
  appendStyle(out, style, mode);
  out += text;
  appendReset(out, mode);
}

}  // namespace pyx::termrender
