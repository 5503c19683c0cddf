// Word wrapping of styled spans: break points, overlong words, wide characters, and lines that
// carry their own styles.
#include <gtest/gtest.h>

#include "termrender/wrap.h"
#include "termtext/width.h"

namespace pyx::termrender {
namespace {

// Wraps one unstyled span with colours off, so the lines come back as plain text to compare. It
// also checks on each line that the stored width equals the measured width of its text, so a test
// that goes through here covers both.
std::vector<std::string> wrapped(std::string_view text, int width) {
  std::vector<Span> spans{{TextStyle{}, std::string(text)}};
  std::vector<Line> lines;
  wrapSpans(spans, width, ColourMode::None, lines);
  std::vector<std::string> result;
  for (const Line& line : lines) {
    EXPECT_EQ(static_cast<std::size_t>(line.width), termtext::displayWidth(line.text)) << line.text;
    result.push_back(line.text);
  }
  return result;
}

using Lines = std::vector<std::string>;

TEST(WrapSpans, BreaksAtSpacesAndSplitsLongWords) {
  // "the quick" takes 9 columns and " brown" would make it 15, so the line ends there. The space
  // at the break belongs to neither line.
  EXPECT_EQ(wrapped("the quick brown fox", 10), (Lines{"the quick", "brown fox"}));
  EXPECT_EQ(wrapped("a  b", 10), (Lines{"a  b"}));  // inner spaces kept
  EXPECT_EQ(wrapped("  lead and trail  ", 20), (Lines{"lead and trail"}));
  // The address is 36 columns long and fits no line, so it starts on a fresh one and is cut into
  // three pieces of 12.
  EXPECT_EQ(wrapped("see https://example.com/a/very/long/path", 12),
            (Lines{"see", "https://exam", "ple.com/a/ve", "ry/long/path"}));
  EXPECT_EQ(wrapped("one\ntwo three", 80), (Lines{"one", "two three"}));
  EXPECT_EQ(wrapped("no wrap at all here", kUnlimited), (Lines{"no wrap at all here"}));
}

TEST(WrapSpans, WideCharactersBreakWithoutSpaces) {
  EXPECT_EQ(wrapped("日本語の文章です", 6), (Lines{"日本語", "の文章", "です"}));
  // After "ab" one column is left and the wide character needs two, so it moves down. "cd" then
  // finds one column left and moves too.
  EXPECT_EQ(wrapped("ab中cd", 3), (Lines{"ab", "中", "cd"}));
  // A combining mark stays with its base character.
  EXPECT_EQ(wrapped("中\xCC\x81中", 2), (Lines{"中\xCC\x81", "中"}));
}

TEST(WrapSpans, FramedSpacesStayWithTheirWord) {
  const TextStyle code{.bg = paletteColour(236)};
  std::vector<Span> spans{{TextStyle{}, "use"},
                          {code, " ", true},
                          {code, "x"},
                          {code, " ", true},
                          {TextStyle{}, " now"}};
  std::vector<Line> lines;
  wrapSpans(spans, 8, ColourMode::None, lines);
  ASSERT_EQ(lines.size(), 2u);
  // "use" and the framed " x " fill 6 of 8 columns, and " now" would make 10. The framed space at
  // the end is kept, while a plain one there would be dropped.
  EXPECT_EQ(lines[0].text, "use x ");  // the frame is no break point
  EXPECT_EQ(lines[1].text, "now");
}

TEST(WrapSpans, EveryLineCarriesItsOwnStyle) {
  const TextStyle bold{.fg = paletteColour(39), .bold = true};
  std::vector<Span> spans{{bold, "alpha beta"}};
  std::vector<Line> lines;
  wrapSpans(spans, 5, ColourMode::Palette256, lines);
  ASSERT_EQ(lines.size(), 2u);
  // Each line opens with the full style and closes with a reset, so it can be drawn without the
  // line before it.
  EXPECT_EQ(lines[0].text, "\x1b[0;1;38;5;39malpha\x1b[0m");
  EXPECT_EQ(lines[1].text, "\x1b[0;1;38;5;39mbeta\x1b[0m");
}

TEST(SplitPreformatted, KeepsSpacesAndBreaksAtWidth) {
  std::vector<Span> spans{{TextStyle{}, "  int x = 1;  // 中文"}};
  std::vector<Line> lines;
  splitPreformatted(spans, 8, ColourMode::None, lines);
  std::vector<std::string> texts;
  for (const Line& line : lines) {
    // Only an upper bound: the last line takes 5 columns, a space and two wide characters.
    EXPECT_LE(line.width, 8);
    texts.push_back(line.text);
  }
  EXPECT_EQ(texts, (Lines{"  int x ", "= 1;  //", " 中文"}));
}

}  // namespace
}  // namespace pyx::termrender
