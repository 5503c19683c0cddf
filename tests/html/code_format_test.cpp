#include <gtest/gtest.h>

#include <map>
#include <set>

#include "highlight/highlight.h"
#include "html/code_format.h"
#include "html/html.h"

namespace pyx::html {
namespace {

using highlight::Style;
using highlight::TokenSpan;
using highlight::TokenType;

TEST(AppendEscaped, ReplacesTheFiveSpecialCharactersOnly) {
  std::string out = "x";
  appendEscaped(out, "a&b'c<d>e\"f \xC3\xA9\t");
  EXPECT_EQ(out, "xa&amp;b&#39;c&lt;d&gt;e&#34;f \xC3\xA9\t");
}

TEST(FormatHTML, WritesClassSpansInsideTheContainer) {
  const std::string_view code = "if a < b \"&\"\n";
  const std::vector<TokenSpan> tokens = {
      {TokenType::Keyword, 0, 2},
      {TokenType::Text, 2, 7},
      {TokenType::String, 9, 3},
      {TokenType::Text, 12, 1},
  };
  std::string out = "<p>";
  formatHTML(out, code, tokens);
  EXPECT_EQ(out,
            "<p><pre class=\"chroma\"><code><span class=\"k\">if</span> a &lt; b "
            "<span class=\"s\">&#34;&amp;&#34;</span>\n</code></pre>");
  out.clear();
  formatHTML(out, "", {});
  EXPECT_EQ(out, "<pre class=\"chroma\"><code></code></pre>");
}

TEST(FormatHTML, EveryTypeButTextHasAClass) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < highlight::kTokenTypeCount; ++i) {
    auto type = static_cast<TokenType>(i);
    std::string_view cls = highlight::cssClass(type);
    EXPECT_EQ(cls.empty(), type == TokenType::Text) << typeName(type);
    if (!cls.empty()) {
      EXPECT_TRUE(seen.insert(cls).second) << "duplicate class " << cls;
    }
  }
}

// Rules of one sheet, selector -> declarations.
std::map<std::string, std::string> rulesOf(const std::string& css) {
  std::map<std::string, std::string> rules;
  std::size_t at = 0;
  while (at < css.size()) {
    std::size_t open = css.find(" { ", at);
    std::size_t close = css.find(" }\n", open);
    if (open == std::string::npos || close == std::string::npos) break;
    rules[css.substr(at, open - at)] = css.substr(open + 3, close - open - 3);
    at = close + 3;
  }
  return rules;
}

TEST(StyleCSS, WritesTheContainerAndEveryClass) {
  std::string css = styleCSS(*highlight::styleNamed("github"), "");
  auto rules = rulesOf(css);
  ASSERT_TRUE(rules.contains(".chroma")) << css;
  EXPECT_EQ(rules[".chroma"],
            "color: #1f2328; background-color: #f6f8fa; font-weight: normal; "
            "font-style: normal; text-decoration: none");
  EXPECT_EQ(rules[".chroma .k"],
            "color: #cf222e; background-color: transparent; font-weight: normal; "
            "font-style: normal; text-decoration: none");
  EXPECT_NE(rules[".chroma .gd"].find("background-color: #ffebe9"), std::string::npos);
  EXPECT_NE(rules[".chroma .gs"].find("font-weight: bold"), std::string::npos);
  EXPECT_NE(rules[".chroma .ge"].find("font-style: italic"), std::string::npos);
  for (std::size_t i = 0; i < highlight::kTokenTypeCount; ++i) {
    std::string_view cls = highlight::cssClass(static_cast<TokenType>(i));
    if (!cls.empty()) {
      EXPECT_TRUE(rules.contains(".chroma ." + std::string(cls))) << cls;
    }
  }
}

// The page puts the dark sheet after the light one inside a media query: it only wins
// completely if it has the same selectors and sets the same properties.
TEST(StyleCSS, ASecondSheetOverridesTheFirstCompletely) {
  auto light = rulesOf(styleCSS(*highlight::styleNamed("github"), ""));
  auto dark = rulesOf(styleCSS(*highlight::styleNamed("github-dark"), ""));
  ASSERT_EQ(light.size(), dark.size());
  for (const auto& [selector, declarations] : light) {
    ASSERT_TRUE(dark.contains(selector)) << selector;
    auto names = [](const std::string& d) {
      std::string out;
      for (std::size_t at = 0; at < d.size();) {
        std::size_t colon = d.find(':', at);
        std::size_t semi = d.find("; ", colon);
        out += d.substr(at, colon - at) + ",";
        if (semi == std::string::npos) break;
        at = semi + 2;
      }
      return out;
    };
    EXPECT_EQ(names(declarations), names(dark[selector])) << selector;
  }
}

TEST(StyleCSS, ScopePrefixesEverySelector) {
  std::string css = styleCSS(*highlight::styleNamed("monokai"), ".dark main");
  auto rules = rulesOf(css);
  for (const auto& [selector, declarations] : rules) {
    EXPECT_TRUE(selector.starts_with(".dark main .chroma")) << selector;
  }
  EXPECT_TRUE(
      rules[".dark main .chroma"].starts_with("color: #f8f8f2; background-color: #272822;"));
}

}  // namespace
}  // namespace pyx::html
