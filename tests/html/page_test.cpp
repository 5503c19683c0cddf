#include "html/html.h"

#include <gtest/gtest.h>

#include <string>

#include "doc/parser.h"

namespace pyx::html {
namespace {

std::string pageOf(std::string_view markdown, const HTMLOptions& opt,
                   std::string_view name = "doc.md") {
  return html(name, doc::parseMarkdown(markdown), markdown, opt);
}

std::string head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         std::string(title) + "</title>\n<style>\n" + std::string(pageStylesheet()) +
         "\n</style>\n<style>\n" + highlightCSS() + "\n</style>\n";
}

TEST(HTMLPage, AnEmptyDocumentIsAWholePage) {
  HTMLOptions opt;
  opt.title = "Notes";
  opt.version = "20261027-3bfff63";
  EXPECT_EQ(pageOf("", opt),
            head("Notes") +
                "</head>\n<body>\n<main class=\"markdown-body\">\n\n</main>\n"
                "<footer>rendered by pyx 20261027-3bfff63</footer>\n</body>\n</html>\n");
}

TEST(HTMLPage, BodyTitleAndFooter) {
  HTMLOptions opt;
  opt.title = "  Q&A <draft>  ";
  const std::string page = pageOf("# Hi\n", opt);
  EXPECT_TRUE(page.starts_with(head("Q&amp;A &lt;draft&gt;"))) << page.substr(0, 400);
  EXPECT_TRUE(
      page.ends_with("<main class=\"markdown-body\">\n<h1 id=\"hi\">Hi</h1>\n\n</main>\n"
                     "<footer>rendered by pyx dev</footer>\n</body>\n</html>\n"))
      << page;

  // A blank title falls back to the name, escaped as well.
  opt.title = " \t ";
  opt.version = "<v>";
  const std::string fallback = pageOf("", opt, "a&b.md");
  EXPECT_NE(fallback.find("<title>a&amp;b.md</title>\n"), std::string::npos);
  EXPECT_NE(fallback.find("<footer>rendered by pyx &lt;v&gt;</footer>"), std::string::npos);
}

TEST(HTMLPage, ScriptsOnlyWithCDN) {
  HTMLOptions opt;
  const std::string plain = pageOf("```mermaid\ngraph TD; A-->B\n```\n$x$\n", opt);
  EXPECT_EQ(plain.find("<script"), std::string::npos);
  EXPECT_EQ(plain.find("<link"), std::string::npos);

  opt.cdn = true;
  const std::string withCDN = pageOf("no diagrams here\n", opt);
  const std::size_t scripts =
      withCDN.find("<script type=\"module\">\nimport mermaid from \"https://");
  ASSERT_NE(scripts, std::string::npos);
  EXPECT_GT(scripts, withCDN.find("</style>\n<style>\n"));
  EXPECT_LT(scripts, withCDN.find("</head>\n<body>"));
  for (std::string_view needle : {
           "/npm/mermaid@11/dist/mermaid.esm.min.mjs\";\n"
           "mermaid.initialize({ startOnLoad: false });\n"
           "document.querySelectorAll(\"pre.mermaid\").forEach(async (el) => {\n"
           "  const { svg } = await mermaid.render(\"m\" + Math.random().toString(36).slice(2), "
           "el.textContent);\n  el.outerHTML = svg;\n});\n</script>\n<link rel=\"stylesheet\" "
           "href=\"https://",
           "/npm/katex@0.16.11/dist/katex.min.css\">\n<script defer src=\"https://",
           "/npm/katex@0.16.11/dist/katex.min.js\"></script>\n<script defer src=\"https://",
           "/npm/katex@0.16.11/dist/contrib/auto-render.min.js\"\n  onload=\"renderMathInElement("
           "document.body, {delimiters:[{left:'$$',right:'$$',display:true},{left:'$',right:'$',"
           "display:false}]})\"></script>\n</head>\n",
       }) {
    EXPECT_NE(withCDN.find(needle), std::string::npos) << needle;
  }
}

TEST(HTMLPage, StylesheetsCoverBothColourSchemesAndPrint) {
  const std::string code = highlightCSS();
  const std::size_t dark = code.find("\n@media (prefers-color-scheme: dark) {\n");
  ASSERT_NE(dark, std::string::npos);
  EXPECT_TRUE(code.ends_with("\n}\n"));
  // The same selectors on both sides, so the dark rules win under a dark scheme.
  EXPECT_NE(code.find(".chroma"), std::string::npos);
  EXPECT_NE(code.find(".chroma", dark), std::string::npos);

  const std::string_view page = pageStylesheet();
  for (std::string_view rule :
       {"@media (prefers-color-scheme: dark)", "@media print", "pre.chroma code", "li.task",
        "sup.fnref a", "pre.mermaid", "tbody tr:nth-child(2n)", ".footnotes hr"}) {
    EXPECT_NE(page.find(rule), std::string_view::npos) << rule;
  }
}

}  // namespace
}  // namespace pyx::html
