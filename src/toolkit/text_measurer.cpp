/*
 * Measures text in font units without drawing it. The default shape() cuts text into clusters,
 * decodes each into code points and asks the virtual glyph() for their widths, so a measurer that
 * supplies only metrics() and glyph() already gets usable shaping. HeadlessMeasurer supplies both
 * from fixed proportions of the font size, with isWide() choosing between the two widths.
 */
#include "toolkit/text_measurer.h"

#include <algorithm>
#include <array>

#include <utf8proc.h>

#include "sys/utf8.h"
#include "toolkit/code_point_ranges.h"
#include "toolkit/shaping.h"

namespace pyx::toolkit {

namespace {

// East Asian wide and full-width blocks and the emoji blocks, sorted.
constexpr std::array kWideRanges = {
    CodePointRange{0x1100, 0x115F},   CodePointRange{0x2E80, 0x303E},
    CodePointRange{0x3041, 0x33FF},   CodePointRange{0x3400, 0x4DBF},
    CodePointRange{0x4E00, 0x9FFF},   CodePointRange{0xA000, 0xA4CF},
    CodePointRange{0xA960, 0xA97F},   CodePointRange{0xAC00, 0xD7A3},
    CodePointRange{0xF900, 0xFAFF},   CodePointRange{0xFE10, 0xFE19},
    CodePointRange{0xFE30, 0xFE6F},   CodePointRange{0xFF00, 0xFF60},
    CodePointRange{0xFFE0, 0xFFE6},   CodePointRange{0x1F300, 0x1F64F},
    CodePointRange{0x1F680, 0x1F6FF}, CodePointRange{0x1F900, 0x1F9FF},
    CodePointRange{0x1FA70, 0x1FAFF}, CodePointRange{0x20000, 0x2FFFD},
    CodePointRange{0x30000, 0x3FFFD},
};

constexpr float kNarrowAdvance = 0.5f;
constexpr float kWideAdvance = 1.0f;
constexpr float kTabAdvance = 2.0f;
constexpr float kLineHeight = 1.3f;
constexpr float kAscent = 1.0f;

}  // namespace

// The sum must match the order of FontFace: bold adds 1, italic 2, monospace 4. Bold monospace
// gives 5, which is MonoBold. isMonospace() rests on the same order, with Mono and everything
// after it counting as monospace.
FontFace fontFace(bool bold, bool italic, bool monospace) {
  int index = (bold ? 1 : 0) + (italic ? 2 : 0) + (monospace ? 4 : 0);
  return static_cast<FontFace>(index);
}

bool isMonospace(FontFace face) {
  return static_cast<int>(face) >= static_cast<int>(FontFace::Mono);
}

bool isWide(char32_t c) {
  // The table is sorted, so anything below its first entry, such as all of ASCII, is answered
  // without a search.
  if (c < kWideRanges.front().first) return false;
  return inRanges(kWideRanges, c);
}

void TextMeasurer::shape(const FontKey& font, std::string_view text, bool /*rightToLeft*/,
                         std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = clusterEnd(text, at);
    std::string_view cluster = text.substr(at, end - at);
    // Both vectors are appended to and may already hold earlier text, so the first glyph is the
    // current size of `glyphs`, not 0.
    ShapedCluster out{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end), 0,
                      static_cast<std::uint32_t>(glyphs.size()), 0};
    bool emoji = isEmojiSequence(cluster);
    for (std::size_t pos = 0; pos < cluster.size();) {
      sys::DecodedChar d = sys::decodeUTF8(cluster.substr(pos));
      // Steps at least one byte even if the decoder reports a length of 0, so that the loop ends
      // on malformed input.
      pos += std::max<std::size_t>(1, d.length);
      char32_t c = d.valid ? d.codePoint : 0xFFFD;
      auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
      // Combining marks, format characters and variation selectors get a glyph but no width. At
      // size 14 the headless measurer makes "e" followed by U+0301 two glyphs and an advance of 7.
      bool takesRoom = category != UTF8PROC_CATEGORY_MN && category != UTF8PROC_CATEGORY_ME &&
                       category != UTF8PROC_CATEGORY_CF && !(c >= 0xFE00 && c <= 0xFE0F);
      float advance = takesRoom && !emoji ? glyph(font, c).advance : 0;
      glyphs.push_back({0, static_cast<std::uint32_t>(c), out.advance, 0, emoji});
      out.advance += advance;
      ++out.glyphCount;
    }
    // However many code points were joined, an emoji sequence is as wide as one emoji; its glyphs
    // added nothing in the loop and all lie at x 0.
    if (emoji) out.advance = glyph(font, 0x1F600).advance;
    clusters.push_back(out);
    at = end;
  }
}

FontMetrics HeadlessMeasurer::metrics(const FontKey& font) {
  return {kAscent * font.size, kLineHeight * font.size};
}

GlyphMetrics HeadlessMeasurer::glyph(const FontKey& font, char32_t c) {
  // The kind and the width are decided separately: U+1D400 is a picture, yet narrow because no
  // wide range holds it.
  GlyphKind kind = c > 0xFFFF ? GlyphKind::Picture : GlyphKind::Text;
  if (c == '\t') return {kTabAdvance * font.size, kind};
  return {(isWide(c) ? kWideAdvance : kNarrowAdvance) * font.size, kind};
}

}  // namespace pyx::toolkit
