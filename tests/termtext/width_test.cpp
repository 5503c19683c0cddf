#include "termtext/width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termtext/escape.h"

namespace pyx::termtext {
namespace {

TEST(Width, CountsColumnsNotBytesNorEscapes) {
  struct Case {
    std::string text;
    std::size_t columns;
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
    std::size_t width;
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

TEST(Escape, StripsEverySequenceKind) {
  EXPECT_EQ(stripEscapes("\x1b[0;1;38;5;39mhi\x1b[0m \x1b]8;;u\x07link\x1b(B!\x1b[?25h"),
            "hi link!");
  EXPECT_EQ(stripEscapes("a\x1b]0;t\x1b\\b\x1bPq\x07"
                         "c\x1b"),
            "abc");
  EXPECT_EQ(stripEscapes("no escapes"), "no escapes");
}

}  // namespace
}  // namespace pyx::termtext
