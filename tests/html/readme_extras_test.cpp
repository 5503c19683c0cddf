// Alerts, front matter and emoji shortcodes on the page.
#include <gtest/gtest.h>

#include <string>

#include "html/test_util.h"

namespace pyx::html {
namespace {

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(HTMLAlerts, ABoxWithARoleAnIconAndATitle) {
  const std::string body = bodyOf("> [!WARNING]\n> Mind the <step>.\n");
  EXPECT_TRUE(
      body.starts_with("<div class=\"alert alert-warning\" role=\"note\">\n"
                       "<p class=\"alert-title\"><svg class=\"alert-icon\" "))
      << body;
  EXPECT_NE(body.find("aria-hidden=\"true\" focusable=\"false\">"), std::string::npos);
  EXPECT_TRUE(body.ends_with("</svg>Warning</p>\n<p>Mind the &lt;step&gt;.</p>\n</div>\n")) << body;

  const std::string all = bodyOf(
      "> [!NOTE]\n> a\n\n> [!TIP]\n> b\n\n> [!IMPORTANT]\n> c\n\n> [!WARNING]\n> d\n\n"
      "> [!CAUTION]\n> e\n");
  for (std::string_view kind : {"note", "tip", "important", "warning", "caution"}) {
    EXPECT_NE(all.find("class=\"alert alert-" + std::string(kind) + "\""), std::string::npos)
        << kind;
  }
  for (std::string_view title :
       {">Note</p>", ">Tip</p>", ">Important</p>", ">Warning</p>", ">Caution</p>"}) {
    EXPECT_NE(all.find(title), std::string::npos) << title;
  }
  // Every icon is its own drawing, and none carries anything that could run.
  EXPECT_EQ(count(all, "<svg"), 5u);
  EXPECT_EQ(count(all, "</svg>"), 5u);
  for (std::string_view banned : {"<script", "href", " on", "url(", "style="}) {
    EXPECT_EQ(all.find(banned), std::string::npos) << banned;
  }
  // A quote that is no alert stays one.
  EXPECT_EQ(bodyOf("> [!NOTE] text\n"), "<blockquote>\n<p>[!NOTE] text</p>\n</blockquote>\n");
}

TEST(HTMLFrontMatter, ACardOfItsTopLevelKeys) {
  EXPECT_EQ(bodyOf("---\ntitle: \"A <b>\"\nauthor:\n  name: Ann\n  url: x\n---\n# Doc\n"),
            "<table class=\"front-matter\" aria-label=\"Front matter\">\n<tbody>\n"
            "<tr><th scope=\"row\">title</th><td>&#34;A &lt;b&gt;&#34;</td></tr>\n"
            "<tr><th scope=\"row\">author</th><td>name: Ann\nurl: x</td></tr>\n"
            "</tbody>\n</table>\n<h1 id=\"doc\">Doc</h1>\n");
  EXPECT_EQ(bodyOf("+++\n[params]\nx = 1\n+++\n"),
            "<table class=\"front-matter\" aria-label=\"Front matter\">\n<tbody>\n"
            "<tr><th scope=\"row\">params</th><td>x = 1</td></tr>\n</tbody>\n</table>\n");
  // Without any key its lines are shown as they are, so that no text is lost; empty, nothing.
  EXPECT_EQ(bodyOf("---\nJust <words>\n---\ntext\n"),
            "<pre class=\"front-matter\" aria-label=\"Front matter\">Just &lt;words&gt;\n</pre>\n"
            "<p>text</p>\n");
  EXPECT_EQ(bodyOf("---\n\n---\ntext\n"), "<p>text</p>\n");
}

TEST(HTMLShortcodes, TheEmojiItself) {
  EXPECT_EQ(bodyOf("Ship :rocket: `:rocket:` [:+1:](https://x.org/:smile:)\n"),
            "<p>Ship \xF0\x9F\x9A\x80 <code>:rocket:</code> "
            "<a href=\"https://x.org/:smile:\">\xF0\x9F\x91\x8D</a></p>\n");
  // The alternative text of an image, too.
  EXPECT_EQ(bodyOf("![:cat:](https://x.org/c.png)\n"),
            "<p><img src=\"https://x.org/c.png\" alt=\"\xF0\x9F\x90\xB1\"></p>\n");
}

TEST(HTMLPage, StylesheetColoursEveryAlertInBothSchemes) {
  const std::string_view page = pageStylesheet();
  const std::size_t dark = page.find("@media (prefers-color-scheme: dark)");
  ASSERT_NE(dark, std::string_view::npos);
  for (std::string_view kind : {"note", "tip", "important", "warning", "caution"}) {
    const std::string property = "--" + std::string(kind) + ":";
    EXPECT_LT(page.find(property), dark) << kind;
    EXPECT_NE(page.find(property, dark), std::string_view::npos) << kind;
    EXPECT_NE(page.find(".alert-" + std::string(kind) + " {"), std::string_view::npos) << kind;
  }
  EXPECT_NE(page.find("table.front-matter"), std::string_view::npos);
}

}  // namespace
}  // namespace pyx::html
