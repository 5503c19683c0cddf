#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "toolkit/test_theme.h"
#include "toolkit/text_layout.h"

namespace pyx::toolkit {
namespace {

// With the test theme and the headless measurer, a narrow character is 5 wide, a wide one 10,
// and a line of body text 13 high with its baseline at 10.
constexpr float kInf = std::numeric_limits<float>::infinity();

Segments texts(std::initializer_list<std::pair<std::string, TextStyle>> parts) {
  Segments out;
  for (const auto& [text, style] : parts) out.push_back(std::make_unique<TextSegment>(text, style));
  return out;
}

Segments text(std::string s) {
  return texts({{std::move(s), TextStyle::paragraph()}});
}

TextLayout lay(const Segments& segments, float width, Wrapping wrapping = Wrapping::Word,
               Truncation truncation = Truncation::Off) {
  static test::TestTheme theme;
  static HeadlessMeasurer measurer;
  TextLayoutOptions options;
  options.width = width;
  options.wrapping = wrapping;
  options.truncation = truncation;
  return layoutSegments(segments, options, theme, measurer);
}

// The text of each line with the spaces at its end left out.
std::vector<std::string> lineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) {
    std::string s;
    for (std::uint32_t i = 0; i < line.runCount; ++i) s += layout.runs[line.firstRun + i].text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  float width;
  std::vector<std::string> lines;
};

TEST(TextLayoutTest, WrapsWhereLinesMayBreak) {
  const std::vector<WrapCase> cases = {
      {"at spaces", "aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
      {"spaces hang at the end", "aa  bb", 15, {"aa", "bb"}},
      {"a word wider than the line", "abcdefghij", 22, {"abcd", "efgh", "ij"}},
      {"between CJK characters", "漢字かな漢字", 25, {"漢字", "かな", "漢字"}},
      {"before CJK after Latin", "ab漢字", 25, {"ab漢", "字"}},
      {"hard breaks", "one\ntwo", kInf, {"one", "two"}},
      {"hard break and wrap", "aa bb\ncc", 12, {"aa", "bb", "cc"}},
      {"no wrap without a width", "aaa bbb ccc", kInf, {"aaa bbb ccc"}},
      {"empty text is one line", "", 50, {""}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Segments segments = text(c.text);  // runs point into it
    TextLayout layout = lay(segments, c.width);
    EXPECT_EQ(lineTexts(layout), c.lines);
    EXPECT_EQ(layout.size.height, 13.0f * static_cast<float>(c.lines.size()));
  }
}

TEST(TextLayoutTest, LinesBreakOnlyAtSpacesAcrossSegments) {
  Segments parts = texts({{"see (", TextStyle::inlineText()},
                          {"note", TextStyle::emphasis()},
                          {") here", TextStyle::paragraph()}});
  // "see (note)" is 50 wide: the line breaks after "see", not inside "(note)".
  EXPECT_EQ(lineTexts(lay(parts, 45)), (std::vector<std::string>{"see", "(note)", "here"}));
  TextLayout one = lay(parts, kInf);
  ASSERT_EQ(one.lines.size(), 1u);
  ASSERT_EQ(one.runs.size(), 3u);
  EXPECT_EQ(one.runs[1].text, "note");
  EXPECT_EQ(one.runs[1].x, 25);
  EXPECT_EQ(one.runs[1].font.face, FontFace::SansItalic);
  EXPECT_EQ(one.runs[1].segment, parts[1].get());
  EXPECT_EQ(one.runs[2].begin, 0u);
  EXPECT_EQ(one.runs[2].end, 6u);
}

TEST(TextLayoutTest, AlignsEachLine) {
  for (auto [alignment, x] : {std::pair{Alignment::Leading, 0.0f},
                              {Alignment::Center, 45.0f},
                              {Alignment::Trailing, 90.0f}}) {
    TextStyle style = TextStyle::paragraph();
    style.alignment = alignment;
    Segments segments = texts({{"ab", style}});
    EXPECT_EQ(lay(segments, 100).runs.at(0).x, x);
  }
  // Trailing spaces do not count: "ab " is aligned as "ab".
  TextStyle right = TextStyle::paragraph();
  right.alignment = Alignment::Trailing;
  Segments spaced = texts({{"ab cd", right}});
  EXPECT_EQ(lay(spaced, 12).runs.at(0).x, 2);
}

TEST(TextLayoutTest, TruncatesWithAnEllipsis) {
  struct Case {
    std::string text;
    float width;
    std::string shown;
  };
  for (const Case& c :
       {Case{"abcdefgh", 22, "abc…"}, Case{"abcd", 22, "abcd"}, Case{"ab  cdefgh", 27, "ab…"}}) {
    Segments segments = text(c.text);
    TextLayout layout = lay(segments, c.width, Wrapping::Off, Truncation::Ellipsis);
    EXPECT_EQ(lineTexts(layout), std::vector<std::string>{c.shown});
    EXPECT_LE(layout.size.width, c.width);
  }
}

TEST(TextLayoutTest, PicturesAndBadBytesGetRunsOfTheirOwn) {
  Segments segments = text(
      "a\xF0\x9F\x99\x82"
      "b\xFF"
      "c");
  TextLayout layout = lay(segments, kInf);
  ASSERT_EQ(layout.runs.size(), 5u);
  EXPECT_EQ(layout.runs[1].kind, GlyphKind::Picture);
  EXPECT_EQ(layout.runs[1].text, "\xF0\x9F\x99\x82");
  EXPECT_EQ(layout.runs[1].width, 10);
  EXPECT_EQ(layout.runs[3].kind, GlyphKind::Replacement);
  EXPECT_EQ(layout.runs[3].text, "\xEF\xBF\xBD");
  EXPECT_EQ(layout.runs[3].begin, 6u);
  EXPECT_EQ(layout.runs[4].x, 25);
}

TEST(TextLayoutTest, MixedSizesShareABaseline) {
  TextStyle big = TextStyle::inlineText();
  big.sizeName = "headingText";
  Segments segments = texts({{"Big ", big}, {"small", TextStyle::paragraph()}});
  TextLayout layout = lay(segments, kInf);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.runs[0].baseline, 20);
  EXPECT_EQ(layout.runs[1].baseline, 20);
  EXPECT_EQ(layout.lines[0].height, 26);
}

TEST(TextLayoutTest, BlocksStackWithParagraphSpacing) {
  Segments segments = text("one");
  segments.push_back(std::make_unique<SeparatorSegment>());
  segments.push_back(std::make_unique<TextSegment>("two", TextStyle::paragraph()));
  TextLayout layout = lay(segments, 100);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].top, 0);
  ASSERT_EQ(layout.boxes.size(), 1u);
  EXPECT_EQ(layout.boxes[0].rect, (Rect{{0, 19}, {100, 1}}));
  EXPECT_EQ(layout.lines[1].top, 26);
  EXPECT_EQ(layout.size.height, 39);
}

TEST(TextLayoutTest, ListsIndentItemsBehindTheirMarkers) {
  Segments segments;
  auto list = std::make_unique<ListSegment>();
  list->ordered = true;
  list->start = 9;
  for (const char* item : {"nine", "ten"}) {
    Segments content;
    content.push_back(std::make_unique<TextSegment>(item, TextStyle::paragraph()));
    list->items.push_back(std::move(content));
  }
  segments.push_back(std::move(list));
  TextLayout layout = lay(segments, 200);
  EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"9.nine", "10.ten"}));
  // Markers end where the widest one ends ("10." is 15), content starts after one space.
  const GlyphRun& nine = layout.runs[0];
  EXPECT_EQ(nine.text, "9.");
  EXPECT_EQ(nine.x, 4 + 15 - 10);
  EXPECT_EQ(layout.runs[1].x, 4 + 15 + 5);
  EXPECT_EQ(layout.lines[1].top, 15);  // 13 high and 2 of line spacing
}

}  // namespace
}  // namespace pyx::toolkit
