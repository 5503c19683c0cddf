// Character-level pieces: terminal widths, control characters made visible, escapes and
// character references, and palette approximation of 24-bit colours.
#include <gtest/gtest.h>

#include "termrender/colour.h"
#include "termtext/visible.h"
#include "termtext/width.h"

namespace pyx::termrender {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    std::string_view text;
    std::size_t width;
  } cases[] = {
      {"abc", 3},
      {"中文", 4},                        // East Asian wide
      {"😀x", 3},                          // emoji take two
      {"e\xCC\x81", 1},                   // e + combining acute
      {"\x1b[0;1;38;5;39mab\x1b[0m", 2},  // SGR counts nothing
      {"\x1b]0;title\x07z", 1},           // OSC up to BEL
      {"\x1b(Bq", 1},                     // character-set selection
      {"\xff", 1},                        // an invalid byte shows as one replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(termtext::displayWidth(c.text), c.width) << c.text;
}

TEST(AppendVisible, ControlCharactersBecomeVisible) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"plain ünïcode", "plain ünïcode"},
      {"a\x1b[31mred", "a␛[31mred"},
      {"bell\x07", "bell␇"},
      {"del\x7f", "del␡"},
      {"csi\xC2\x9B"
       "2J",
       "csi␛[2J"},  // C1 CSI as ESC [
      {"bad\xC0\xAF", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"tab\there", "tab here"},
      {std::string_view("nul\0", 4), "nul␀"},
      // Overrides and isolates would show the text around them reversed.
      {"a\u202Eexe.txt", "a<U+202E>exe.txt"},
      {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
      {"\u2066x\u2067y\u2068z\u2069", "<U+2066>x<U+2067>y<U+2068>z<U+2069>"},
      {"\u200F\u2065\u206A", "\u200F\u2065\u206A"},  // marks and neighbours stay
  };
  for (const Case& c : cases) {
    std::string out;
    termtext::appendVisible(out, c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
  }
}

TEST(NearestPaletteIndex, PicksCubeOrGrey) {
  EXPECT_EQ(nearestPaletteIndex(0x00, 0xAF, 0xFF), 39);  // exact cube colour
  EXPECT_EQ(nearestPaletteIndex(0xFF, 0xFF, 0xFF), 231);
  EXPECT_EQ(nearestPaletteIndex(0x37, 0x37, 0x37), 237);  // grey ramp
  EXPECT_EQ(nearestPaletteIndex(0xC4, 0xC4, 0xC4), 251);
}

TEST(AppendStyle, WritesOneResettingSequence) {
  TextStyle style{.fg = paletteColour(228), .bg = paletteColour(63), .bold = true};
  std::string out;
  appendStyle(out, style, ColourMode::Palette256);
  EXPECT_EQ(out, "\x1b[0;1;38;5;228;48;5;63m");

  out.clear();
  TextStyle rgb{.fg = rgbColour(0x00AAFF), .underline = true, .crossedOut = true};
  appendStyle(out, rgb, ColourMode::TrueColour);
  EXPECT_EQ(out, "\x1b[0;4;9;38;2;0;170;255m");
  out.clear();
  appendStyle(out, rgb, ColourMode::Palette256);
  EXPECT_EQ(out, "\x1b[0;4;9;38;5;39m");

  out.clear();
  appendStyled(out, style, "x", ColourMode::None);
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace pyx::termrender
