// Right-to-left and shaped text in layouts, measured headless: a narrow character is 5 wide, a
// wide one (an emoji) 10. Shaped runs drawn by the headless measurer hold a glyph per code
// point, numbered by the code point, so what a line shows can be read back left to right.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "sys/utf8.h"
#include "toolkit/bidi.h"
#include "toolkit/rich_text.h"
#include "toolkit/test_theme.h"
#include "toolkit/text_layout.h"

namespace pyx::toolkit {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

Segments text(std::string s) {
  Segments out;
  out.push_back(std::make_unique<TextSegment>(std::move(s), TextStyle::paragraph()));
  return out;
}

TextLayout lay(const Segments& segments, float width, TextMeasurer& measurer) {
  static test::TestTheme theme;
  TextLayoutOptions options;
  options.width = width;
  return layoutSegments(segments, options, theme, measurer);
}

TextLayout lay(const Segments& segments, float width) {
  static HeadlessMeasurer measurer;
  return lay(segments, width, measurer);
}

// What each line shows, left to right, spaces at its ends left out.
std::vector<std::string> shown(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) {
    std::string s;
    for (std::uint32_t i = 0; i < line.runCount; ++i) {
      const GlyphRun& run = layout.runs[line.firstRun + i];
      if (run.kind != GlyphKind::Shaped) {
        s += run.text;
        continue;
      }
      for (const ShapedGlyph& g : run.shaped->glyphs()) sys::appendUTF8(s, g.index);
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

TEST(ShapedLayoutTest, ParagraphsRunInTheDirectionOfTheirFirstStrongCharacter) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    bool rightToLeft;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Hebrew", "אב גד", kInf, true, {"דג בא"}},
      {"Hebrew inside English", "pyx מציג Markdown", kInf, false, {"pyx גיצמ Markdown"}},
      {"English inside Hebrew", "שלום pyx!", kInf, true, {"!pyx םולש"}},
      {"numbers keep their order", "עמוד 12", kInf, true, {"12 דומע"}},
      {"neutral start", "123 אב", kInf, true, {"בא 123"}},
      // Broken in stored order, each line then reversed on its own.
      {"wrapped", "אא בב גג", 30, true, {"בב אא", "גג"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Segments segments = text(c.text);
    TextLayout layout = lay(segments, c.width);
    EXPECT_EQ(shown(layout), c.lines);
    for (const TextLine& line : layout.lines) EXPECT_EQ(line.rightToLeft, c.rightToLeft);
    EXPECT_EQ(paragraphDirection(c.text) == TextDirection::RightToLeft, c.rightToLeft);
  }
}

TEST(ShapedLayoutTest, RightToLeftLinesAlignToTheRight) {
  Segments hebrew = text("אא בב גג");  // lines of 25 and 10
  TextLayout layout = lay(hebrew, 30);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].left, 5);
  EXPECT_EQ(layout.lines[1].left, 20);
  EXPECT_EQ(layout.runs[layout.lines[1].firstRun].x, 20);
  // Aligned to the trailing edge, a right-to-left line goes left.
  TextStyle trailing = TextStyle::paragraph();
  trailing.alignment = Alignment::Trailing;
  Segments other;
  other.push_back(std::make_unique<TextSegment>("אב", trailing));
  EXPECT_EQ(lay(other, 30).lines.at(0).left, 0);
}

TEST(ShapedLayoutTest, EmojiSequencesAndMarksAreOneCluster) {
  struct Case {
    const char* name;
    std::string cluster;
    float width;
  };
  const std::vector<Case> cases = {
      {"flag", "\U0001F1EF\U0001F1F5", 10},
      {"skin tone", "\U0001F44D\U0001F3FD", 10},
      {"family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 10},
      {"keycap", "1\uFE0F\u20E3", 10},
      {"combining accent", "e\u0301", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Segments segments = text("a" + c.cluster + "b");
    TextLayout layout = lay(segments, kInf);
    ASSERT_EQ(layout.lines.size(), 1u);
    const GlyphRun* shaped = nullptr;
    for (const GlyphRun& run : layout.runs) {
      if (run.kind == GlyphKind::Shaped) shaped = &run;
    }
    ASSERT_NE(shaped, nullptr);
    ASSERT_EQ(shaped->shaped->clusterCount, 1u);
    EXPECT_EQ(shaped->shaped->clusters()[0].begin, 1u);
    EXPECT_EQ(shaped->shaped->clusters()[0].end, 1 + c.cluster.size());
    EXPECT_EQ(shaped->width, c.width);
    EXPECT_EQ(layout.size.width, 10 + c.width);
  }
}

TEST(ShapedLayoutTest, LatinAndCjkStayOnTheFastPath) {
  Segments segments = text("plain text, 漢字 and é");
  TextLayout layout = lay(segments, kInf);
  EXPECT_EQ(layout.shaped, nullptr);
  for (const GlyphRun& run : layout.runs) EXPECT_NE(run.kind, GlyphKind::Shaped);
}

// A shaper that gives nothing back: the text is laid out a code point at a time, not lost.
class SilentShaper final : public TextMeasurer {
 public:
  FontMetrics metrics(const FontKey& font) override { return headless_.metrics(font); }
  GlyphMetrics glyph(const FontKey& font, char32_t c) override { return headless_.glyph(font, c); }
  void shape(const FontKey&, std::string_view, bool, std::vector<ShapedCluster>&,
             std::vector<ShapedGlyph>&) override {}

 private:
  HeadlessMeasurer headless_;
};

TEST(ShapedLayoutTest, TextAShaperFailsOnIsStillShown) {
  SilentShaper shaper;
  Segments segments = text("ab\u0301c");
  TextLayout layout = lay(segments, kInf, shaper);
  std::string all;
  for (const GlyphRun& run : layout.runs) all += run.text;
  EXPECT_EQ(all, "ab\u0301c");
}

class ShapedSelectionTest : public ::testing::Test {
  test::UseTestTheme theme_;
};

// Shown as "pyx גיצמ Markdown": a drag from the right edge of the Hebrew word into "Markdown"
// selects from the word's first letter on, in stored order.
TEST_F(ShapedSelectionTest, ASelectionAcrossADirectionChangeCopiesStoredText) {
  RichText widget(text("pyx מציג Markdown"));
  widget.setWrapping(Wrapping::Word);
  widget.resize({300, 40});
  const TextLayout& layout = widget.layoutFor(300);
  const GlyphRun* hebrew = nullptr;
  const GlyphRun* latin = nullptr;
  for (const GlyphRun& run : layout.runs) {
    if (run.rightToLeft) hebrew = &run;
    if (run.text.find("Markdown") != std::string_view::npos) latin = &run;
  }
  ASSERT_NE(hebrew, nullptr);
  ASSERT_NE(latin, nullptr);
  Point origin = widget.textOrigin(layout);
  float y = origin.y + layout.lines[0].top + 5;
  std::uint32_t from = widget.offsetAt({origin.x + hebrew->x + hebrew->width - 1, y});
  // "Ma" is the first 10 units of " Markdown" after its space.
  std::uint32_t to = widget.offsetAt({origin.x + latin->x + 5 + 8, y});
  ASSERT_LT(from, to);
  EXPECT_EQ(widget.plainText().substr(from, to - from), "מציג Ma");
  // Its first letter, on the right, starts the word.
  std::uint32_t right = widget.offsetAt({origin.x + hebrew->x + hebrew->width - 4, y});
  EXPECT_EQ(widget.plainText().substr(right, 2), "צ");
}

}  // namespace
}  // namespace pyx::toolkit
