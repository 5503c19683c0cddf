/*
 * Checks the path helpers, which work on text, and quote, which makes a string printable.
 */
#include "sys/path.h"

#include <gtest/gtest.h>

#include "sys/quote.h"

namespace pyx::sys {
namespace {

TEST(CleanPath, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},       {"a/b/../c", "a/c"},    {"/a/./b//c/", "/a/b/c"},
      {"/../a", "/a"}, {"../../a", "../../a"}, {"a/..", "."},
      {"//", "/"},     {"./a.md", "a.md"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(cleanPath(in), out) << in;
}

TEST(PathParts, JoinBaseDir) {
  // The joined path is cleaned: /docs/../img/a.png loses docs together with the dots.
  EXPECT_EQ(joinPath("/docs", "../img/a.png"), "/img/a.png");
  EXPECT_EQ(joinPath("", "a"), "a");
  EXPECT_EQ(baseName("/a/b/c.md"), "c.md");
  EXPECT_EQ(baseName("c.md"), "c.md");
  EXPECT_EQ(dirName("/a/b/c.md"), "/a/b");
  EXPECT_EQ(dirName("c.md"), ".");
  EXPECT_EQ(dirName("/c.md"), "/");
  EXPECT_EQ(absolutePath("/x/./y"), "/x/y");
  EXPECT_EQ(absolutePath("rel").front(), '/');
}

TEST(Quote, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(quote("-"), "\"-\"");
  EXPECT_EQ(quote("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // Controls without a short escape are written as hex bytes.
  EXPECT_EQ(quote("\n\t\x1b"), "\"\\n\\t\\x1b\"");
  EXPECT_EQ(quote("café"), "\"café\"");
  EXPECT_EQ(quote("\xff"), "\"\\xff\"");
  // The bytes c2 9b are valid UTF-8 for the control U+009B, so the code point is escaped; a stray
  // ff is escaped as a byte.
  EXPECT_EQ(quote("\xc2\x9b"), "\"\\u009b\"");
}

}  // namespace
}  // namespace pyx::sys
