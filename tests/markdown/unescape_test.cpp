#include "markdown/unescape.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pyx::md {
namespace {

TEST(Unescaped, EscapesAndCharacterReferences) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {R"(\*not emphasis\*)", "*not emphasis*"},
      {R"(a\b \\ c)", R"(a\b \ c)"},
      {"&amp; &lt;b&gt; &copy; &hellip;", "& <b> © …"},
      {"&#35; &#x41; &#X1F600;", "# A 😀"},
      {"&#0; &#xD800;", "\xEF\xBF\xBD \xEF\xBF\xBD"},
      {"&nosuch; & &#; &#12345678;", "&nosuch; & &#; &#12345678;"},
      {"&#27;[2J", "\x1b[2J"},  // decoded here; the outputs make it visible
      {"&ThickSpace; &nbsp;", "\xE2\x81\x9F\xE2\x80\x8A \xC2\xA0"},  // the whole HTML5 list
  };
  for (const Case& c : cases) EXPECT_EQ(unescaped(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pyx::md
