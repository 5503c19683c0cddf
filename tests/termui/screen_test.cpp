#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termui/screen.h"
#include "termui/width.h"

namespace pyx::termui {
namespace {

TEST(Width, CountsColumnsNotBytesNorEscapes) {
  struct Case {
    std::string text;
    int columns;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"hello", 5},
      {"\x1b[1;31mred\x1b[0m", 3},
      {"\xe4\xb8\xad\xe6\x96\x87", 4},  // two wide CJK characters
      {"e\xcc\x81", 1},                 // e and a combining accent
      {"\xf0\x9f\x98\x80", 2},          // emoji
      {"a\tb", 9},                      // tab to column 8
      {"a\x07\x08"
       "b",
       2},                       // control characters take nothing
      {"\x1b]0;title\x07x", 1},  // a title-setting sequence takes nothing
      {"\xff", 1},               // shown as U+FFFD
  };
  for (const Case& c : cases) EXPECT_EQ(displayWidth(c.text), c.columns) << c.text;
}

TEST(Width, FitLineCutsByColumnsAndKeepsOnlyStyles) {
  struct Case {
    std::string line;
    int width;
    std::string fitted;
  };
  const std::vector<Case> cases = {
      {"hello world", 5, "hello"},
      {"\x1b[1mbold\x1b[0m text", 6, "\x1b[1mbold\x1b[0m t"},
      {"\xe4\xb8\xad\xe6\x96\x87x", 3, "\xe4\xb8\xad"},  // a wide character never half-drawn
      {"ab\xe4\xb8\xad", 4, "ab\xe4\xb8\xad"},
      {"e\xcc\x81xyz", 1, "e\xcc\x81"},  // the accent stays with its letter
      {"a\tb", 4, "a   "},
      // Sequences that move the cursor, clear, retitle or switch modes never reach the terminal.
      {"a\x1b[2Jb\x1b[10;1Hc\x1b]0;pwned\x07"
       "d\x1b[?1049l",
       10, "abcd"},
      {"x\rY\x1b"
       "cz",
       10, "xYz"},
      {"a\xc2\x9b"
       "31mb",
       10, "a31mb"},  // an 8-bit CSI is dropped, its parameters are text
      {"\x1b[38;2;10;20;30mrgb", 3, "\x1b[38;2;10;20;30mrgb"},
      {"\x1b[?25lhidden?", 20, "hidden?"},
      {"bad\xff", 10, "bad\xef\xbf\xbd"},
  };
  for (const Case& c : cases) EXPECT_EQ(fitLine(c.line, c.width), c.fitted) << c.line;
}

TEST(Screen, SplitsRowsWithoutAFinalEmptyOne) {
  using Rows = std::vector<std::string_view>;
  EXPECT_EQ(splitRows(""), Rows{});
  EXPECT_EQ(splitRows("a\n"), Rows{"a"});
  EXPECT_EQ(splitRows("a\n\nb"), (Rows{"a", "", "b"}));
  EXPECT_EQ(splitRows("a\nb\n\n"), (Rows{"a", "b", ""}));
}

TEST(Screen, FirstFrameClearsAndDrawsEveryRow) {
  Screen s;
  const std::string out = s.frame("one\ntwo\n", 10, 5);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1;1Hone"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1Htwo"), std::string::npos);
}

TEST(Screen, RedrawsOnlyChangedRowsAndClearsBelowAShorterFrame) {
  Screen s;
  s.frame("one\ntwo\nthree\nfour", 10, 5);
  EXPECT_EQ(s.frame("one\ntwo\nthree\nfour", 10, 5), "");  // identical: nothing to write

  const std::string changed = s.frame("one\nTWO\nthree\nfour", 10, 5);
  EXPECT_EQ(changed,
            "\x1b[2;1H\x1b[2K"
            "TWO"
            "\x1b[0m");

  const std::string shorter = s.frame("one\nTWO", 10, 5);
  EXPECT_EQ(shorter, "\x1b[3;1H\x1b[J");
}

TEST(Screen, RowsAreCutToTheSizeAndAResizeRedrawsEverything) {
  Screen s;
  const std::string out = s.frame("abcdefgh\n2\n3\n4", 4, 2);
  EXPECT_NE(out.find("abcd\x1b"), std::string::npos);
  EXPECT_EQ(out.find("abcde"), std::string::npos);
  EXPECT_EQ(out.find('3'), std::string::npos);  // only two rows fit

  const std::string resized = s.frame("abcdefgh\n2\n3\n4", 6, 2);
  EXPECT_NE(resized.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(resized.find("abcdef\x1b"), std::string::npos);
  EXPECT_NE(resized.find("\x1b[2;1H2"), std::string::npos);
}

}  // namespace
}  // namespace pyx::termui
