/*
 * Checks text layout against positions worked out by hand, from line breaks and alignment to
 * pictures in the line. Most tests build segments with text or texts, pass them through lay, and
 * read back the lines and runs of the result. A line holds no text itself, only a range in the
 * layout's list of runs. Those runs point into the segments, so the segments have to stay alive
 * for as long as the layout is read.
 */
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
  // Elements of an initializer list are const, so text and style can't be moved out of it.
  for (const auto& [text, style] : parts) out.push_back(std::make_unique<TextSegment>(text, style));
  return out;
}

Segments text(std::string s) {
  return texts({{std::move(s), TextStyle::paragraph()}});
}

TextLayout lay(const Segments& segments, float width, Wrapping wrapping = Wrapping::Word,
               Truncation truncation = Truncation::Off) {
  // Static, so one theme and one measurer serve every call and outlive the layouts returned.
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
    // Runs of all lines sit in one list; a line's own start at firstRun.
    for (std::uint32_t i = 0; i < line.runCount; ++i) s += layout.runs[line.firstRun + i].text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Pushed even when empty, so entry n stays line n and empty text gives one empty string.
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
  // At 5 a character, "aaa bbb" takes 35 of 40 and a third word would need 55. The two spaces
  // after "aa" would reach 20 in a width of 15, yet they cause no line of their own. A long word
  // is cut after four letters, as a fifth would need 25 of 22.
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
    // Wrapped and hard-broken lines count alike: "aa bb\ncc" at 12 gives three lines, 39 high.
    // Empty text still takes 13.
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
  // "see (" is five characters of 5.
  EXPECT_EQ(one.runs[1].x, 25);
  EXPECT_EQ(one.runs[1].font.face, FontFace::SansItalic);
  EXPECT_EQ(one.runs[1].segment, parts[1].get());
  // Offsets count within the run's own segment, so they start again at 0 here rather than going on
  // from "note".
  EXPECT_EQ(one.runs[2].begin, 0u);
  EXPECT_EQ(one.runs[2].end, 6u);
}

TEST(TextLayoutTest, AlignsEachLine) {
  // "ab" is 10 wide, which leaves 90 of the 100 free: none of it goes before the text when
  // leading, half when centered, all when trailing.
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
  // At 12 the text wraps after "ab", so x is 12 - 10 = 2. Counting the space would give 12 - 15 =
  // -3.
  EXPECT_EQ(lay(spaced, 12).runs.at(0).x, 2);
}

TEST(TextLayoutTest, TruncatesWithAnEllipsis) {
  struct Case {
    std::string text;
    float width;
    std::string shown;
  };
  // The ellipsis needs room too: 22 holds four characters of 5, so three letters and the ellipsis
  // remain, while "abcd" fits whole. At 27 there is room for "ab", both spaces and the ellipsis,
  // but the spaces before it are dropped.
  for (const Case& c :
       {Case{"abcdefgh", 22, "abc…"}, Case{"abcd", 22, "abcd"}, Case{"ab  cdefgh", 27, "ab…"}}) {
    Segments segments = text(c.text);
    TextLayout layout = lay(segments, c.width, Wrapping::Off, Truncation::Ellipsis);
    EXPECT_EQ(lineTexts(layout), std::vector<std::string>{c.shown});
    EXPECT_LE(layout.size.width, c.width);
  }
}

TEST(TextLayoutTest, PicturesAndBadBytesGetRunsOfTheirOwn) {
  // The literal is in pieces because a hex escape takes in every hex digit after it, and b and c
  // are hex digits.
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
  // The run shows U+FFFD, three bytes of UTF-8 that aren't in the segment, so its text can't be
  // used to find the source.
  EXPECT_EQ(layout.runs[3].text, "\xEF\xBF\xBD");
  // Still the place in the source: one byte for a, four for the emoji, one for b.
  EXPECT_EQ(layout.runs[3].begin, 6u);
  // 5 + 10 + 5 for the runs before the bad byte, and 5 for its replacement.
  EXPECT_EQ(layout.runs[4].x, 25);
}

TEST(TextLayoutTest, MixedSizesShareABaseline) {
  TextStyle big = TextStyle::inlineText();
  big.sizeName = "headingText";
  Segments segments = texts({{"Big ", big}, {"small", TextStyle::paragraph()}});
  TextLayout layout = lay(segments, kInf);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.runs[0].baseline, 20);
  // Alone, the small text would have its baseline at 10; the run of twice its size moves it down
  // to 20.
  EXPECT_EQ(layout.runs[1].baseline, 20);
  EXPECT_EQ(layout.lines[0].height, 26);
}

TEST(TextLayoutTest, ParagraphsStackWithParagraphSpacing) {
  Segments segments = text("one");
  segments.push_back(std::make_unique<TextSegment>("two", TextStyle::paragraph()));
  TextLayout layout = lay(segments, 100);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].top, 0);
  EXPECT_EQ(layout.lines[1].top, 13 + 6);
  // 13 + 6 + 13: the spacing goes between paragraphs, not after the last. A paragraph style ends
  // its line, whereas an inlineText segment lets the next one go on beside it.
  EXPECT_EQ(layout.size.height, 32);
}

// Pictures sit in the line at their size, their bottom on the baseline, shrunk to the width
// and never enlarged; without a known size they take the placeholder's.
TEST(TextLayoutTest, PicturesSitInTheLine) {
  auto picture = [](std::string source) {
    auto image = std::make_unique<ImageSegment>();
    image->source = std::move(source);
    return image;
  };
  Segments segments = texts({{"ab ", TextStyle::inlineText()}});
  segments.push_back(picture("badge"));
  segments.push_back(std::make_unique<TextSegment>(" cd", TextStyle::inlineText()));
  // Set up here rather than through lay, which has no way to pass imageSize.
  static test::TestTheme theme;
  static HeadlessMeasurer measurer;
  TextLayoutOptions options;
  options.width = 200;
  options.imageSize = [](const ImageSegment& s) {
    return s.source == "badge" ? Size{20, 20} : s.source == "banner" ? Size{800, 100} : Size{};
  };
  TextLayout layout = layoutSegments(segments, options, theme, measurer);
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.images.size(), 1u);
  // "ab " puts the left edge at 15. With the baseline at 20, a picture 20 high starts at the top
  // of the line.
  EXPECT_EQ(layout.images[0].rect, (Rect{{15, 0}, {20, 20}}));
  EXPECT_FALSE(layout.images[0].placeholder);
  EXPECT_EQ(layout.lines[0].baseline, 20);  // the picture is taller than the text
  EXPECT_EQ(layout.runs.back().x, 35);

  Segments banner;
  banner.push_back(picture("banner"));
  TextLayout wide = layoutSegments(banner, options, theme, measurer);
  // Both sides shrink by the same factor, 200 / 800, so the height of 100 becomes 25.
  EXPECT_EQ(wide.images[0].rect.size, (Size{200, 25}));

  Segments unknown;
  unknown.push_back(picture("loading"));
  TextLayout box = layoutSegments(unknown, options, theme, measurer);
  // The placeholder shrinks like a picture, its height scaled by 200 / 240 to fit the width.
  EXPECT_EQ(box.images[0].rect.size, (Size{200, kImagePlaceholder.height * 200 / 240}));
  EXPECT_TRUE(box.images[0].placeholder);
}

TEST(TextLayoutTest, WidthRangeIsTheLongestWordAndTheLongestLine) {
  static test::TestTheme theme;
  static HeadlessMeasurer measurer;
  Segments segments = text("a bbbb cc\nddddd");
  // The minimum is the width at which no word has to be cut, the maximum the width at which
  // nothing wraps. A newline still ends a line, so the maximum is nine characters, not the whole
  // text.
  WidthRange r = widthRange(segments, {}, theme, measurer);
  EXPECT_EQ(r.min, 25);  // "ddddd"
  EXPECT_EQ(r.max, 45);  // "a bbbb cc"
}

}  // namespace
}  // namespace pyx::toolkit
