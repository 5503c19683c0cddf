#include "tui/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/text.h"
#include "termrender/ansi.h"
#include "termtext/escape.h"
#include "tui/line_search.h"

namespace pyx::tui {
namespace {

std::vector<std::string> linesOf(const ScreenLines& lines) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return out;
}

// Text handed over in pieces cut anywhere gives the lines of the whole text.
TEST(ScreenLines, PiecesCutAnywhereGiveTheLinesOfTheWhole) {
  const std::vector<std::string> texts = {
      "",
      "\n",
      "\r\n",
      "\n\n",
      "a",
      "a\n",
      "a\r\nb\n",
      "a\n\n",
      "x\n\ny",
      "a\rb\r\n\r\n",
      "\x1b[1mbold\x1b[0m\nplain\n",
      "no end",
      "\n\nlead",
  };
  for (const std::string& text : texts) {
    const std::vector<std::string> want = termrender::lines(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t cut2 = cut; cut2 <= text.size(); ++cut2) {
        ScreenLines lines;
        lines.append(text.substr(0, cut));
        lines.append(text.substr(cut, cut2 - cut));
        lines.append(text.substr(cut2));
        lines.finish();
        EXPECT_EQ(linesOf(lines), want)
            << testing::PrintToString(text) << " cut at " << cut << " and " << cut2;
      }
    }
  }
}

TEST(ScreenLines, ManyAndLongLinesStayWhole) {
  ScreenLines lines;
  const std::string longLine(3 << 20, 'x');  // longer than a block
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\n";
  lines.append(text);
  lines.append(longLine + "\nafter");
  lines.finish();
  ASSERT_EQ(lines.size(), 200002u);
  EXPECT_EQ(lines[0], "line 0");
  EXPECT_EQ(lines[123456], "line 123456");
  EXPECT_EQ(lines[199999], "line 199999");
  EXPECT_EQ(lines[200000], longLine);
  EXPECT_EQ(lines[200001], "after");
  lines.clear();
  EXPECT_TRUE(lines.empty());
}

// The search finds what lowering each line as the screen shows it would find, whether the line
// is ASCII (folded as it is searched) or not (lowered once and kept).
TEST(LineSearch, FindsWhatTheLoweredScreenTextHolds) {
  const std::vector<std::string> shown = {
      "\x1b[0;1mHello\x1b[0m World",  // escapes are not text: "oW" is not in it
      "plain ascii line",
      "\xc3\x84pfel und Birnen",        // Ä
      "\xe2\x84\xaa is a kelvin sign",  // lowers to k
      "\x1b[0;38;5;39mSTRONG\x1b[0m",
      "",
      "mixed \xc3\x9c and HELLO",
  };
  ScreenLines lines;
  for (const std::string& line : shown) lines.append(line + "\n");
  lines.finish();
  for (const std::string query : {"hello", "o w", "ow", "\xc3\xa4pfel", "k is", "strong", "m",
                                  "38;5", "\xc3\xbc", "birnen", "zz"}) {
    std::vector<std::int64_t> want;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (doc::lowerText(termtext::stripEscapes(shown[i])).find(query) != std::string::npos) {
        want.push_back(static_cast<std::int64_t>(i));
      }
    }
    LineSearch search;
    std::vector<std::int64_t> hits;
    search.find(lines, 0, query, hits);
    EXPECT_EQ(hits, want) << query;
    // From a later line on, as the rendering grows: only the hits from there.
    hits.clear();
    search.find(lines, 3, query, hits);
    std::erase_if(want, [](std::int64_t i) { return i < 3; });
    EXPECT_EQ(hits, want) << query << " from line 3";
  }
}

}  // namespace
}  // namespace pyx::tui
