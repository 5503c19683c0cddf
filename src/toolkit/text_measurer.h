// Measuring text without drawing it. Layout asks a TextMeasurer for the advance of each code
// point in a font and for the font's vertical metrics; while a window is open that is the real
// measurer over the window's fonts, otherwise (unit tests, anything built before the window
// exists) a headless one with fixed proportions, so that widget trees lay out without a display.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pyx::toolkit {

// The faces the toolkit draws with.
enum class FontFace : std::uint8_t {
  Sans,
  SansBold,
  SansItalic,
  SansBoldItalic,
  Mono,
  MonoBold,
  MonoItalic,
  MonoBoldItalic,
};

FontFace fontFace(bool bold, bool italic, bool monospace);
bool isMonospace(FontFace face);

struct FontKey {
  FontFace face = FontFace::Sans;
  float size = 14;  // device-independent units

  friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

struct FontMetrics {
  float ascent = 0;      // baseline below the top of a line
  float lineHeight = 0;  // top of one line to the top of the next
};

// How a code point is drawn.
enum class GlyphKind : std::uint8_t {
  Text,         // from the font atlas
  Picture,      // from the toolkit's own glyph cache: emoji and other pictures
  Replacement,  // no font has it: a visible replacement mark
  Shaped,       // glyphs a shaper chose (by glyph index, not by code point)
};

struct GlyphMetrics {
  float advance = 0;
  GlyphKind kind = GlyphKind::Text;
};

// One glyph of shaped text, placed from the left edge of what holds it (a cluster while
// shaping, a run once laid out). `font` is the measurer's own number for the font it is in.
struct ShapedGlyph {
  std::uint32_t font = 0;
  std::uint32_t index = 0;  // the glyph in that font
  float x = 0;
  float rise = 0;      // above the baseline
  bool color = false;  // a colour glyph (emoji): drawn as it is, not in the text's colour
};

// A stretch of shaped text that is not cut: a line breaks, a selection ends and a click lands
// only between clusters. Its glyphs are [firstGlyph, firstGlyph + glyphCount) of the shaping's
// glyphs, drawn left to right.
struct ShapedCluster {
  std::uint32_t begin = 0;  // bytes of the shaped text
  std::uint32_t end = 0;
  float advance = 0;
  std::uint32_t firstGlyph = 0;
  std::uint32_t glyphCount = 0;
};

// Text about to be laid out: the fonts of running text, any of which may show any of its
// characters, and fonts that show only some of them (headings), with those.
struct TextToPrepare {
  std::span<const FontKey> fonts = {};
  std::span<const char32_t> codePoints = {};
  std::span<const FontKey> fewFonts = {};
  std::span<const char32_t> fewCodePoints = {};
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual FontMetrics metrics(const FontKey& font) = 0;
  virtual GlyphMetrics glyph(const FontKey& font, char32_t codePoint) = 0;
  // Shapes text of one direction into clusters in stored order, appended to `clusters` and
  // `glyphs`. Without a shaper, a cluster is a grapheme as wide as its characters that take
  // room (an emoji sequence as one wide character), with a glyph per code point.
  virtual void shape(const FontKey& font, std::string_view text, bool rightToLeft,
                     std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs);
  // Tells what text is about to be laid out, before it is: the fonts it will use and the code
  // points each will show. A measurer with a font atlas builds it for them once, so that the
  // first layout already measures real glyphs and scrolling later meets no character it lacks.
  // With `forgetOthers`, fonts of other sizes are dropped (the text sizes changed).
  virtual void prepare(const TextToPrepare& /*text*/, bool /*forgetOthers*/) {}
};

// Fixed proportions: a narrow character advances 0.5 x size, a wide one (East Asian wide,
// emoji) 1.0 x size, a tab 2.0 x size; lines are 1.3 x size with the baseline at 1.0 x size.
// Code points beyond U+FFFF are pictures, as they are in the window.
class HeadlessMeasurer final : public TextMeasurer {
 public:
  FontMetrics metrics(const FontKey& font) override;
  GlyphMetrics glyph(const FontKey& font, char32_t codePoint) override;
};

// The current context's measurer: the window's while one is open, a headless one otherwise.
TextMeasurer& textMeasurer();

// True for the characters that take two columns in East Asian text (CJK ideographs, kana,
// Hangul, full-width forms) and for emoji; lines may break on either side of them.
bool isWide(char32_t codePoint);

}  // namespace pyx::toolkit
