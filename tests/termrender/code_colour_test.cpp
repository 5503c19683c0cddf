// Code colours: every token of the light style stays readable on the light code background,
// as the printed text shows it, in 24-bit colour and in the 256-colour palette.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "render_helpers.h"
#include "termrender/context.h"

namespace pyx::termrender {
namespace {

// Snippets that bring out most token kinds: keywords, types, names, numbers, strings and their
// escapes, comments, preprocessor lines, operators, punctuation, tags, attributes, diff lines.
constexpr std::string_view kCode =
    "```cpp\n#include <vector>\n// comment\nnamespace n { class C { int f(float x) "
    "{ return x * 2 + 0x1F; } }; }\nauto s = \"tab\\t\";\n```\n\n"
    "```python\n@decorator\ndef f(a):\n    \"\"\"doc\"\"\"\n    return len(a) + 1.5  # c\n```\n\n"
    "```html\n<div class=\"x\" id='y'>&amp; text</div>\n```\n\n"
    "```diff\n--- a\n+++ b\n@@ -1 +1 @@\n-old\n+new\n```\n\n"
    "```json\n{\"k\": [1, true, null]}\n```\n";

// The colours each SGR sequence of the text selects: pairs of foreground and background as a
// terminal in `mode` shows them (unset ones as the given defaults).
struct Pair {
  std::uint32_t fg, bg;
  std::string sequence;
};

std::vector<Pair> colourPairs(std::string_view text, ColourMode mode, std::uint32_t defaultFg,
                              std::uint32_t defaultBg) {
  std::vector<Pair> pairs;
  for (std::size_t at = text.find("\x1b["); at != std::string_view::npos;
       at = text.find("\x1b[", at + 1)) {
    const std::size_t end = text.find('m', at);
    const std::string_view params = text.substr(at + 2, end - at - 2);
    std::vector<int> numbers;
    for (std::size_t p = 0; p <= params.size();) {
      const std::size_t semi = std::min(params.find(';', p), params.size());
      int n = 0;
      std::from_chars(params.data() + p, params.data() + semi, n);
      numbers.push_back(n);
      p = semi + 1;
    }
    Colour fg, bg;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] != 38 && numbers[i] != 48) continue;
      Colour& target = numbers[i] == 38 ? fg : bg;
      if (numbers[i + 1] == 5) {
        target = paletteColour(static_cast<std::uint8_t>(numbers[i + 2]));
        i += 2;
      } else {
        target = rgbColour(static_cast<std::uint32_t>(numbers[i + 2] << 16 | numbers[i + 3] << 8 |
                                                      numbers[i + 4]));
        i += 4;
      }
    }
    if (!bg.isSet()) continue;  // reset sequences and text outside code
    pairs.push_back(
        {shownRGB(fg, mode, defaultFg), shownRGB(bg, mode, defaultBg), std::string(params)});
  }
  return pairs;
}

TEST(CodeColours, LightTokensStandOutFromTheBlockBackground) {
  constexpr double kMinContrast = 3.0;
  for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256}) {
    const std::string out = testing::render(kCode, "light", 80, mode);
    // The block's background is palette 254, or its own 24-bit value.
    EXPECT_NE(out.find(mode == ColourMode::TrueColour ? "48;2;228;228;228m" : "48;5;254m"),
              std::string::npos)
        << out;
    const std::vector<Pair> pairs = colourPairs(out, mode, 0x000000, 0xFFFFFF);
    EXPECT_GT(pairs.size(), 30u);
    for (const Pair& pair : pairs) {
      EXPECT_GE(contrastRatio(pair.fg, pair.bg), kMinContrast) << pair.sequence;
    }

    // Every token kind, including those the snippets do not bring out.
    const Style& light = *styleNamed("light");
    const Context context{light, "", mode, "", inherit(TextStyle{}, light[Element::Document])};
    const CodeLooks looks = codeLooks(context);
    for (std::size_t i = 0; i < looks.size(); ++i) {
      EXPECT_GE(contrastRatio(shownRGB(looks[i].fg, mode, 0), shownRGB(looks[i].bg, mode, 0)),
                kMinContrast)
          << "token type " << i;
    }
  }
}

TEST(CodeColours, ContrastAndReadableColours) {
  EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  EXPECT_EQ(shownRGB(paletteColour(254), ColourMode::Palette256, 0), 0xE4E4E4u);
  EXPECT_EQ(shownRGB(paletteColour(9), ColourMode::TrueColour, 0), 0xFF0000u);
  EXPECT_EQ(shownRGB(rgbColour(0x00AAFF), ColourMode::Palette256, 0), 0x00AFFFu);  // index 39
  EXPECT_EQ(shownRGB(Colour{}, ColourMode::TrueColour, 0x123456), 0x123456u);

  const Colour background = rgbColour(0xE4E4E4);
  const Colour dark = rgbColour(0x2A2A2A);
  EXPECT_EQ(readableOn(dark, background, 3.0), dark);  // already readable: unchanged
  // Too light a green becomes a darker green, on light and on dark backgrounds alike.
  const Colour green = readableOn(rgbColour(0x00D787), background, 3.0);
  EXPECT_GT(green.g, green.r);
  EXPECT_LT(green.g, 0xD7);
  const Colour lifted = readableOn(rgbColour(0x404040), rgbColour(0x202020), 3.0);
  EXPECT_GT(lifted.r, 0x40);
}

}  // namespace
}  // namespace pyx::termrender
