/*
 * Checks globMatch on single names and glob on a small directory tree. Both return a result that
 * can hold an error, so a malformed pattern stays distinct from a pattern that matches nothing.
 */
#include "sys/glob.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

TEST(GlobMatch, Table) {
  // The question mark takes a whole UTF-8 character, so a?c matches "aéc" although é is two bytes.
  // Neither wildcard crosses a slash, and a star may match nothing.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.md", "a.md", true},   {"*.md", ".md", true},      {"*.md", "a.mdx", false},
      {"a?c", "abc", true},     {"a?c", "ac", false},       {"a?c", "aéc", true},
      {"[a-c]x", "bx", true},   {"[a-c]x", "dx", false},    {"[^a-c]x", "dx", true},
      {"[^a-c]x", "ax", false}, {"[é]", "é", true},         {"\\*", "*", true},
      {"\\*", "a", false},      {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false},
      {"*", "", true},          {"a*", "a/b", false},       {"a?b", "a/b", false},
      {"[\\]]", "]", true},     {"*x*", "yyxyy", true},
  };
  for (const auto& c : cases) {
    const auto matched = globMatch(c.pattern, c.name);
    ASSERT_TRUE(matched.has_value()) << c.pattern;
    EXPECT_EQ(*matched, c.match) << c.pattern << " ~ " << c.name;
  }
}

TEST(GlobMatch, MalformedPatterns) {
  // The rest of a pattern is checked even when the match is already decided: x[^] fails on its
  // first letter against "a", yet must still report the syntax error.
  for (const char* pattern : {"[", "[a", "a[", "[]", "[a-", "\\", "x[^]", "[a-]]"}) {
    const auto matched = globMatch(pattern, "a");
    ASSERT_FALSE(matched.has_value()) << pattern;
    EXPECT_EQ(matched.error().message, "syntax error in pattern");
  }
}

TEST(Glob, MatchesPerElementInByteOrder) {
  testing::TempDir dir;
  dir.write("b.md");
  dir.write("a.md");
  dir.write("B.md");
  dir.write("sub1/x.md");
  dir.write("sub2/x.md");
  dir.write("sub2/y.txt");
  auto top = glob("*.md");
  ASSERT_TRUE(top.has_value());
  // Byte order puts capitals first: B is 0x42 and a is 0x61.
  EXPECT_EQ(*top, (std::vector<std::string>{"B.md", "a.md", "b.md"}));
  auto nested = glob("sub*/*");
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(*nested, (std::vector<std::string>{"sub1/x.md", "sub2/x.md", "sub2/y.txt"}));
  // A directory that does not exist gives an empty list, not an error.
  auto none = glob("nothing/*.md");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(glob("sub[/*").has_value());
}

}  // namespace
}  // namespace pyx::sys
