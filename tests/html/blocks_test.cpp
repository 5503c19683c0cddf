/*
 * Checks the HTML written for Markdown blocks: lists, headings, raw HTML, footnotes, tables and
 * code. Most tests pass Markdown to bodyOf and compare the complete markup, line ends included. A
 * few go below that, calling uniqueSlug on an HtmlRenderer or asking hasTaskBox and footnoteIndex
 * about nodes of a parsed tree. Ids are the state to watch: they are unique within one page, and
 * each new page starts afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "html/test_util.h"

namespace pyx::html {
namespace {

// Renders each case as a page of its own, so ids do not carry over from one to the next. A
// mismatch does not stop the remaining cases, and PrintToString shows line ends as escapes to keep
// the message readable.
void expectMarkup(std::initializer_list<MarkupCase> cases) {
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(bodyOf(c.markdown), c.html) << "markdown: " << testing::PrintToString(c.markdown);
  }
}

TEST(HTMLBlocks, ListsAndItems) {
  // A list starting at 3 or 2 carries a start attribute, one starting at 1 does not. The box
  // counts only at the beginning of an item: "a [x] b" stays text. Item text is wrapped in a
  // paragraph even when no blank line separates the items.
  expectMarkup({
      {"1. a\n", "<ol>\n<li><p>a</p>\n</li>\n</ol>\n"},
      {"3. a\n", "<ol start=\"3\">\n<li><p>a</p>\n</li>\n</ol>\n"},
      {"0. a\n", "<ol>\n<li><p>a</p>\n</li>\n</ol>\n"},
      {"2) a\n", "<ol start=\"2\">\n<li><p>a</p>\n</li>\n</ol>\n"},
      {"- a\n", "<ul>\n<li><p>a</p>\n</li>\n</ul>\n"},
      {"+ a\n", "<ul>\n<li><p>a</p>\n</li>\n</ul>\n"},
      {"* a\n", "<ul>\n<li><p>a</p>\n</li>\n</ul>\n"},
      {"- a\n\n- b\n", "<ul>\n<li><p>a</p>\n</li>\n<li><p>b</p>\n</li>\n</ul>\n"},
      {"- a\n  - b\n", "<ul>\n<li><p>a</p>\n<ul>\n<li><p>b</p>\n</li>\n</ul>\n</li>\n</ul>\n"},
      {"- [x] done\n",
       "<ul>\n<li class=\"task\"><p><input type=\"checkbox\" checked disabled> done</p>\n</li>\n"
       "</ul>\n"},
      {"- [ ] todo\n",
       "<ul>\n<li class=\"task\"><p><input type=\"checkbox\" disabled> todo</p>\n</li>\n</ul>\n"},
      {"- a [x] b\n", "<ul>\n<li><p>a [x] b</p>\n</li>\n</ul>\n"},
  });
}

TEST(HTMLBlocks, LeafAndContainerBlocks) {
  // A heading's id comes from its text without the inline markup. The {#intro} form has no special
  // meaning: it stays visible and its letters go into the slug, giving title-intro.
  expectMarkup({
      {"", ""},
      {"para\n", "<p>para</p>\n"},
      {"---\n", "<hr>\n"},
      {"> q\n", "<blockquote>\n<p>q</p>\n</blockquote>\n"},
      {"# Hi *there*\n", "<h1 id=\"hi-there\">Hi <em>there</em></h1>\n"},
      {"Title {#intro}\n=====\n", "<h1 id=\"title-intro\">Title {#intro}</h1>\n"},
      {"###### six\n", "<h6 id=\"six\">six</h6>\n"},
      {"Term\n: desc\n", "<dl>\n<dt>Term</dt>\n<dd><p>desc</p>\n</dd>\n</dl>\n"},
  });
}

TEST(HTMLBlocks, RawHTMLIsShownNotPassedThrough) {
  // Markup characters come out as entities, the single quote as &#39;, inside a pre element that
  // keeps the line ends.
  expectMarkup({
      {"<div>hi</div>\n", "<pre class=\"rawhtml\">&lt;div&gt;hi&lt;/div&gt;\n</pre>\n"},
      {"<script>alert('x')\n</script>\n",
       "<pre class=\"rawhtml\">&lt;script&gt;alert(&#39;x&#39;)\n</pre>\n"},
      {"<!--\nnote\n-->\n", "<pre class=\"rawhtml\">&lt;!--\nnote\n</pre>\n"},
  });
}

TEST(HTMLBlocks, HeadingAnchorsAreUniquePerPage) {
  // The first use of a slug has no suffix and the repeats count from 0, so three equal headings
  // give intro, intro-0 and intro-1.
  EXPECT_EQ(bodyOf("# Intro\n## Intro\n### Intro\n"),
            "<h1 id=\"intro\">Intro</h1>\n<h2 id=\"intro-0\">Intro</h2>\n"
            "<h3 id=\"intro-1\">Intro</h3>\n");
  // An id already taken, by a suffixed anchor or a footnote, moves on to a free suffix; ids
  // that collide with nothing stay as they are.
  EXPECT_EQ(bodyOf("# Intro\n# Intro\n# Intro 0\n# Intro 0\n# Other\n"),
            "<h1 id=\"intro\">Intro</h1>\n<h1 id=\"intro-0\">Intro</h1>\n"
            "<h1 id=\"intro-0-0\">Intro 0</h1>\n<h1 id=\"intro-0-1\">Intro 0</h1>\n"
            "<h1 id=\"other\">Other</h1>\n");
  // The first heading already owns intro-0 by its own text, so the repeated Intro skips that
  // suffix and becomes intro-1.
  EXPECT_EQ(bodyOf("# Intro 0\n# Intro\n# Intro\n"),
            "<h1 id=\"intro-0\">Intro 0</h1>\n<h1 id=\"intro\">Intro</h1>\n"
            "<h1 id=\"intro-1\">Intro</h1>\n");
  // The headings collide with the note's ids fn-1 and fnref-1 and have to give way, although they
  // are written before the reference and the note.
  const std::string notes = bodyOf("# FN 1\n## fnref 1\n\nx[^a]\n\n[^a]: n\n");
  EXPECT_TRUE(notes.starts_with("<h1 id=\"fn-1-0\">FN 1</h1>\n<h2 id=\"fnref-1-0\">fnref 1</h2>\n"))
      << notes;
  // Text that leaves nothing usable for a slug falls back to "section", which is then numbered
  // like any other.
  EXPECT_EQ(bodyOf("# !!!\n# ?!?\n"),
            "<h1 id=\"section\">!!!</h1>\n<h1 id=\"section-0\">?!?</h1>\n");

  HtmlRenderer renderer("", {});
  // The ampersand vanishes and the colon with its blank becomes one hyphen. The call also records
  // the slug as taken, which is why repeating it gives another answer.
  EXPECT_EQ(renderer.uniqueSlug("Q&A: Tips"), "qa-tips");
  EXPECT_EQ(renderer.uniqueSlug("Q&A: Tips"), "qa-tips-0");
  EXPECT_EQ(HtmlRenderer("", {}).uniqueSlug("Q&A: Tips"), "qa-tips");  // a fresh page
}

TEST(HTMLBlocks, Footnotes) {
  // The three escaped bytes are the UTF-8 form of U+21A9, the hooked return arrow.
  const std::string back = "<a href=\"#fnref-1\" class=\"footnote-backref\">\xE2\x86\xA9</a>";
  EXPECT_EQ(bodyOf("x[^1]\n\n[^1]: note\n"),
            "<p>x<sup class=\"fnref\"><a href=\"#fn-1\" id=\"fnref-1\">[1]</a></sup></p>\n"
            "<section class=\"footnotes\">\n<hr>\n<ol>\n<li id=\"fn-1\"><p>note " +
                back + "</p>\n</li>\n</ol>\n</section>\n");
  // Numbered by first reference; a second reference to a note gets an id of its own, and the
  // note links back to each of its references.
  const std::string twice = bodyOf("x[^b] y[^a] z[^b]\n\n[^a]: A\n[^b]: B\n");
  // Note b is referenced first and so gets number 1, although a is defined before it. Its second
  // reference still points at fn-1 but needs its own id, fnref-1-2, for the second link back.
  const std::string refB = "<sup class=\"fnref\"><a href=\"#fn-1\" id=\"fnref-1\">[1]</a></sup>";
  const std::string refA = "<sup class=\"fnref\"><a href=\"#fn-2\" id=\"fnref-2\">[2]</a></sup>";
  const std::string refB2 = "<sup class=\"fnref\"><a href=\"#fn-1\" id=\"fnref-1-2\">[1]</a></sup>";
  EXPECT_EQ(twice, "<p>x" + refB + " y" + refA + " z" + refB2 +
                       "</p>\n<section class=\"footnotes\">\n<hr>\n<ol>\n"
                       "<li id=\"fn-1\"><p>B " +
                       back +
                       " <a href=\"#fnref-1-2\" class=\"footnote-backref\">\xE2\x86\xA9</a></p>\n"
                       "</li>\n<li id=\"fn-2\"><p>A "
                       "<a href=\"#fnref-2\" class=\"footnote-backref\">\xE2\x86\xA9</a></p>\n"
                       "</li>\n</ol>\n</section>\n");
  // A note whose last block is no paragraph takes the links after it.
  EXPECT_NE(bodyOf("x[^1]\n\n[^1]: - a\n").find("</ul>\n " + back + "</li>\n"), std::string::npos);
  // A definition without a reference leaves no trace, not even an empty section; a reference
  // without a definition, below, stays as typed.
  EXPECT_EQ(bodyOf("plain\n\n[^1]: never used\n"), "<p>plain</p>\n");
  EXPECT_EQ(bodyOf("x[^nope]\n"), "<p>x[^nope]</p>\n");
}

TEST(HTMLBlocks, TaskBoxAndFootnoteNumberLookups) {
  const std::string src = "- [x] a\n- b\n\nn[^1]\n\n[^1]: *deep*\n";
  const md::Tree tree = doc::parseMarkdown(src);
  const md::Node* list = tree.root()->firstChild;
  // The kinds are asserted on the way down, so that a change in the tree's shape stops the test
  // before the steps that rely on it.
  ASSERT_EQ(list->kind, md::NodeKind::List);
  EXPECT_TRUE(hasTaskBox(list->firstChild));
  EXPECT_FALSE(hasTaskBox(list->firstChild->next));
  // The definitions are gathered in one list at the end of the tree, after the paragraph that
  // refers to them.
  const md::Node* notes = tree.root()->lastChild();
  ASSERT_EQ(notes->kind, md::NodeKind::FootnoteList);
  // From deep inside a definition up to the definition's number; 0 outside any footnote.
  const md::Node* emphasis = notes->firstChild->firstChild->firstChild;
  // Reached in three steps from the list of notes: the definition, its paragraph, then the
  // emphasis.
  ASSERT_EQ(emphasis->kind, md::NodeKind::Emphasis);
  EXPECT_EQ(footnoteIndex(emphasis), 1);
  EXPECT_EQ(footnoteIndex(list), 0);
}

TEST(HTMLTables, HeaderBodyAndAlignment) {
  // The colons in the delimiter row choose the alignment: left, right or both sides for centre,
  // and no style attribute without any. A table with only a header gets no tbody.
  expectMarkup({
      {"| a | b |\n|:--|--:|\n| 1 | 2 |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n"
       "<th style=\"text-align:right\">b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td style=\"text-align:left\">1</td>\n<td style=\"text-align:right\">2</td>\n</tr>\n"
       "</tbody>\n</table>\n"},
      {"| a | b |\n|:-:|---|\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n<th>b</th>\n</tr>\n"
       "</thead>\n</table>\n"},
      // A short row is filled with unaligned empty cells; extra cells are dropped.
      {"| a | b |\n|--:|--:|\n| 1 |\n| 1 | 2 | 3 |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:right\">a</th>\n"
       "<th style=\"text-align:right\">b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td style=\"text-align:right\">1</td>\n<td></td>\n</tr>\n<tr>\n"
       "<td style=\"text-align:right\">1</td>\n<td style=\"text-align:right\">2</td>\n</tr>\n"
       "</tbody>\n</table>\n"},
      {"| *x* | `<y>` |\n|---|---|\n",
       "<table>\n<thead>\n<tr>\n<th><em>x</em></th>\n<th><code>&lt;y&gt;</code></th>\n</tr>\n"
       "</thead>\n</table>\n"},
  });
}

// The text of highlighted markup: tags removed, entities left as they are.
std::string withoutTags(std::string_view html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    // The flag is set before the append and cleared after it, so both brackets are dropped with
    // the tag. This works because a literal < in the code has been written as an entity.
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

TEST(HTMLCode, MermaidBlocksStaySourceForTheScript) {
  EXPECT_EQ(bodyOf("```mermaid\ngraph TD; A-->B\n```\n"),
            "<pre class=\"mermaid\">graph TD; A--&gt;B\n</pre>\n");
  // Blanks before the first word are skipped and whatever follows that word is ignored.
  EXPECT_EQ(bodyOf("```  mermaid extra\nx\n```\n"), "<pre class=\"mermaid\">x\n</pre>\n");
  // Only the lower-case word marks a diagram.
  EXPECT_TRUE(bodyOf("```Mermaid\nx\n```\n").starts_with("<pre class=\"chroma\"><code>"));
}

TEST(HTMLCode, EveryOtherBlockIsHighlightedInClassMode) {
  // Here the html field holds the expected text with the tags removed, not complete markup.
  const MarkupCase cases[] = {
      {"```go title=x\nfunc main() { a < b }\n```\n", "func main() { a &lt; b }\n"},
      {"```nosuchlanguage\nplain & simple\n```\n", "plain &amp; simple\n"},
      {"```\n#!/bin/sh\necho hi\n```\n", "#!/bin/sh\necho hi\n"},
      {"    indented <code>\n", "indented &lt;code&gt;\n"},
      {"```math\nx^2\n```", "x^2\n"},  // no special case, and the last line keeps its end
  };
  for (const MarkupCase& c : cases) {
    const std::string html = bodyOf(c.markdown);
    EXPECT_TRUE(html.starts_with("<pre class=\"chroma\"><code>")) << html;
    EXPECT_TRUE(html.ends_with("</code></pre>\n")) << html;
    EXPECT_EQ(html.find("style="), std::string::npos) << "colours come from classes: " << html;
    // The added line end is the one after the closing pre tag, which lies outside the tags and
    // survives the stripping: "x^2\n" is compared as "x^2\n\n".
    EXPECT_EQ(withoutTags(html), std::string(c.html) + "\n") << html;
  }
  // Needed because the loop strips all tags and would also pass if nothing had been coloured.
  EXPECT_NE(bodyOf("```go\nfunc main() {}\n```\n").find("<span class=\""), std::string::npos);
}

TEST(HTMLBlocks, DeepNestingIsWrittenWithoutExhaustingTheStack) {
  // At two characters a level the input is 40,002 bytes, and a renderer calling itself for each
  // level would go 20,000 deep.
  constexpr int kDepth = 20000;
  std::string quotes;
  for (int i = 0; i < kDepth; ++i) quotes += "> ";
  quotes += "x\n";
  const std::string html = bodyOf(quotes);
  EXPECT_TRUE(html.ends_with("</blockquote>\n"));
  // Looks at the innermost quote, where the text is directly followed by the first of the closing
  // tags.
  EXPECT_NE(html.find("x</p>\n</blockquote>"), std::string::npos);

  // The same depth for inline markup; finding the x is enough, as the point is that rendering
  // returns at all.
  const std::string stars(kDepth, '*');
  EXPECT_NE(bodyOf(stars + "x" + stars + "\n").find('x'), std::string::npos);
}

}  // namespace
}  // namespace pyx::html
