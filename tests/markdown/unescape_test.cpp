/*
 * Checks three string conversions against input and output pairs: decoding escapes with
 * references, decoding references alone, and percent-encoding destinations.
 */
#include "markdown/unescape.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pyx::md {
namespace {

TEST(Unescaped, EscapesAndCharacterReferences) {
  // NUL and surrogate numbers decode to U+FFFD. Unknown names, empty numbers and numbers over
  // CommonMark's seven digits stay as written.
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

TEST(Unescaped, ReferencesOnlyKeepBackslashes) {
  // Here a backslash does not shield the reference after it.
  EXPECT_EQ(referencesResolved(R"(a\&amp;b &#x26; &no; &)"), R"(a\&b & &no; &)");
}

TEST(PercentEncoded, AsTheReferenceRendererWritesDestinations) {
  // An existing "%20" is not encoded twice. The view with NUL needs its explicit length, or it
  // would be empty.
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"my file.md", "my%20file.md"},
      {"a(1)b?q=1&r='2'#x", "a(1)b?q=1&r='2'#x"},  // kept as they are
      {"%20 stays", "%20%20stays"},
      {"caf\xC3\xA9 \"<>\\`{}|^[]", "caf%C3%A9%20%22%3C%3E%5C%60%7B%7D%7C%5E%5B%5D"},
      {std::string_view("\0\n\xFF", 3), "%00%0A%FF"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendPercentEncoded(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace pyx::md
