/*
 * Checks how a link's text is sorted by where it leads and split into a value and a fragment, and
 * that a file address is refused with an error instead of being opened.
 */
#include "gui/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pyx::gui {
namespace {

using Kind = LinkTarget::Kind;

TEST(Links, ResolveByWhereTheyLead) {
  struct Case {
    std::string url;
    Kind kind;
    std::string value;
    // Rows that leave this out expect an empty fragment, so a web address must keep its "#z"
    // inside the value.
    std::string fragment = {};
  };
  // Unsupported rows expect the url back undecoded: "x%00.md" ends in .md, yet its encoded zero
  // byte rules it out.
  const std::vector<Case> cases = {
      {"https://a.example/x?y#z", Kind::Web, "https://a.example/x?y#z"},
      {"HTTP://A.example", Kind::Web, "HTTP://A.example"},
      {"mailto:me@a.example", Kind::Web, "mailto:me@a.example"},
      {"#install-it", Kind::Anchor, "install-it"},
      {"#caf%C3%A9", Kind::Anchor, "caf\xC3\xA9"},
      {"other.md", Kind::Document, "/docs/guide/other.md"},
      {"../up/Notes.MARKDOWN#part", Kind::Document, "/docs/up/Notes.MARKDOWN", "part"},
      {"my%20notes.md?plain=1", Kind::Document, "/docs/guide/my notes.md"},
      {"b.md?x=1#caf%C3%A9", Kind::Document, "/docs/guide/b.md", "caf\xC3\xA9"},
      {"/abs/x.md", Kind::Document, "/abs/x.md"},
      {"100%.md", Kind::Document, "/docs/guide/100%.md"},  // a lone "%" stays
      {"picture.png", Kind::Unsupported, "picture.png"},
      {"sub/", Kind::Unsupported, "sub/"},
      {"file:///etc/passwd.md", Kind::Unsupported, "file:///etc/passwd.md"},
      {"javascript:alert(1)", Kind::Unsupported, "javascript:alert(1)"},
      {"x%00.md", Kind::Unsupported, "x%00.md"},
      {"", Kind::Unsupported, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Relative links start from the document's folder, /docs/guide: "../up/Notes.MARKDOWN#part"
    // climbs to /docs, giving /docs/up/Notes.MARKDOWN and the fragment "part".
    LinkTarget t = resolveLink(c.url, "/docs/guide/index.md");
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.value, c.value);
    EXPECT_EQ(t.fragment, c.fragment);
  }
}

TEST(Links, OnlyWebAddressesReachTheBrowser) {
  auto r = openWebAddress("file:///etc/passwd");
  // Ends the test if a value came back, since the next line reads an error that exists only on
  // failure.
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "file:///etc/passwd: not a web address");
}

}  // namespace
}  // namespace pyx::gui
