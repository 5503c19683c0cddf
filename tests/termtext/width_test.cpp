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

TEST(Width, FitLineKeepsHyperlinksAndEndsOneItCuts) {
  const std::string start = hyperlinkStart("https://x.org/a");
  EXPECT_EQ(start, "\x1b]8;;https://x.org/a\x1b\\");
  const std::string link = "see " + start + "the page" + std::string(kHyperlinkEnd) + " now";
  EXPECT_EQ(fitLine(link, 80), link);
  EXPECT_EQ(fitLine(link, 7), "see " + start + "the" + std::string(kHyperlinkEnd));
  EXPECT_EQ(displayWidth(link), 16u);
  // An address a terminal would act on is no hyperlink: never made, never kept.
  EXPECT_EQ(hyperlinkStart("https://x.org/\x1b[2J"), "");
  EXPECT_EQ(hyperlinkStart("https://x.org/\xc2\x9b"), "");
  EXPECT_EQ(hyperlinkStart(""), "");
  EXPECT_EQ(fitLine("a\x1b]8;;http://x/\x01y\x1b\\b", 10), "ab");
  EXPECT_EQ(fitLine("a\x1b]8;;http://x/\abc\x1b]8;;\a", 10), "a\x1b]8;;http://x/\abc\x1b]8;;\a");
  EXPECT_EQ(fitLine("a\x1b]7;file://x\x1b\\b", 10), "ab");  // other strings still go
}

TEST(Width, DecorateMarksColumnsThroughTheLinesOwnStyles) {
  const std::vector<Decoration> hit = {{2, 4, "<", ">", true}};
  EXPECT_EQ(decorate("\x1b[0;31mab\x1b[0;1mcdef\x1b[0mgh", hit),
            "\x1b[0;31mab\x1b[0;1m<cdef>\x1b[0;1m\x1b[0mgh");
  // The mark is written again after a style change inside it, and the line's style after it.
  const std::vector<Decoration> across = {{1, 3, "<", ">", true}};
  EXPECT_EQ(decorate("\x1b[0;31mab\x1b[0mcd", across), "\x1b[0;31ma<b\x1b[0m<cd>\x1b[0m");
  // Columns, not bytes: a wide character counts two, a combining mark none.
  const std::vector<Decoration> wide = {{2, 2, "<", ">", false}};
  EXPECT_EQ(decorate("\xe4\xb8\xad\xe6\x96\x87x", wide), "\xe4\xb8\xad<\xe6\x96\x87>x");
  const std::vector<Decoration> accent = {{0, 1, "<", ">", false}, {1, 1, "[", "]", false}};
  EXPECT_EQ(decorate("e\xcc\x81z", accent), "<e>\xcc\x81[z]");
  // Several marks, one running to the end of the line; plain marks leave styles alone.
  const std::vector<Decoration> two = {{0, 1, "<", ">", false}, {3, 9, "[", "]", false}};
  EXPECT_EQ(decorate("ab\x1b[1mcde", two), "<a>b\x1b[1mc[de]");
  EXPECT_EQ(decorate("abc", {}), "abc");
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
