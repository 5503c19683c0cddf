/*
 * Checks the strings that Screen produces for drawing, without any terminal. A Screen remembers
 * the rows and the size of its last frame, and frame() returns just the bytes that turn that
 * picture into the new one. Most tests therefore draw a first frame to set up that state and then
 * look at the output of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termui/screen.h"

namespace pyx::termui {
namespace {

TEST(Screen, SplitsRowsWithoutAFinalEmptyOne) {
  using Rows = std::vector<std::string_view>;
  EXPECT_EQ(splitRows(""), Rows{});
  EXPECT_EQ(splitRows("a\n"), Rows{"a"});
  EXPECT_EQ(splitRows("a\n\nb"), (Rows{"a", "", "b"}));
  // A newline ends a row rather than opening another, so the last of the two adds one empty row
  // and not two.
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
  // Go to row 2, erase it, write the text, reset the style. The other rows are not touched.
  EXPECT_EQ(changed,
            "\x1b[2;1H\x1b[2K"
            "TWO"
            "\x1b[0m");

  const std::string shorter = s.frame("one\nTWO", 10, 5);
  // Rows 3 and 4 are gone, so one erase from the start of row 3 to the end of the screen covers
  // both.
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

TEST(Screen, RowsMadeUnknownAreWrittenAgain) {
  // Rows a picture covered: their text must go out again, even unchanged, to erase it.
  Screen s;
  s.frame("one\ntwo\nthree", 10, 5);
  // Tells beforehand whether a frame of this size would clear everything: not at the size last
  // drawn, but at another one.
  EXPECT_FALSE(s.clears(10, 5));
  EXPECT_TRUE(s.clears(11, 5));
  // Rows count from 0 here, so 1 and 2 are rows 2 and 3 on the screen. 7 and -1 lie outside the
  // frame and have no effect.
  s.invalidateRows({1, 2, 7, -1});
  EXPECT_EQ(s.frame("one\ntwo\nthree", 10, 5),
            "\x1b[2;1H\x1b[2Ktwo\x1b[0m\x1b[3;1H\x1b[2Kthree\x1b[0m");
  EXPECT_EQ(s.frame("one\ntwo\nthree", 10, 5), "");
}

}  // namespace
}  // namespace pyx::termui
