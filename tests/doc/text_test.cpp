#include "doc/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/parser.h"

namespace pyx::doc {
namespace {

// The first node of one of the given kinds, in document order; null when there is none.
const md::Node* findFirst(const md::Tree& tree, std::initializer_list<md::NodeKind> kinds) {
  const md::Node* found = nullptr;
  md::walk(tree.root(), [&](const md::Node* n, bool entering) {
    if (!entering || found) return false;
    for (md::NodeKind k : kinds) {
      if (n->kind == k) found = n;
    }
    return !found;
  });
  return found;
}

const md::Node* firstParagraph(const md::Tree& tree) {
  return findFirst(tree, {md::NodeKind::Paragraph, md::NodeKind::PlainText});
}

// The line of the last top-level block of the document.
// LineIndex must agree with srcLine, which every case checks on the way.
std::int64_t lastBlockLine(std::string_view src) {
  const md::Tree tree = parseMarkdown(src);
  const std::int64_t line = srcLine(tree.root()->lastChild(), src);
  EXPECT_EQ(LineIndex(src).line(tree.root()->lastChild()), line) << src;
  return line;
}

TEST(SrcLine, CountsLineFeedsBeforeTheFirstSegment) {
  struct Case {
    std::string src;
    std::int64_t line;
  };
  const std::vector<Case> cases = {
      {"alpha", 1},
      {"one\n\nthree", 3},
      {"\n\nthree", 3},
      {"one\r\n\r\nthree", 3},  // CR LF counts once
      {"one\r\rthree", 1},      // a lone CR is no line feed
      {"# a\n\n```\n```\n\n    code\n", 6},
      {"```\nx\n```", 2},  // fenced code starts after the fence
      {"Title\n=====\n\n## Two", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(lastBlockLine(c.src), c.line) << c.src;
}

TEST(SrcLine, NodesWithoutLinesHaveNoLine) {
  for (std::string src : {"> quote", "- item", "---", "| a |\n|---|\n| b |", "```\n```"}) {
    EXPECT_EQ(lastBlockLine(src), 0) << src;
  }
}

TEST(SrcLine, SegmentAtOrBeyondTheEndOfTheSource) {
  // The paragraph "b" starts at byte 3; shorter sources put that offset at or past their end.
  const std::string src = "a\n\nb";
  const md::Tree tree = parseMarkdown(src);
  const md::Node* node = tree.root()->lastChild();
  const std::string_view atEnd = std::string_view(src).substr(0, 3);
  EXPECT_EQ(srcLine(node, atEnd), 3);
  EXPECT_EQ(LineIndex(atEnd).line(node), 3);
  const std::string_view beyond = std::string_view(src).substr(0, 2);
  EXPECT_EQ(srcLine(node, beyond), 0);
  EXPECT_EQ(LineIndex(beyond).line(node), 0);
}

TEST(BlockSource, SoftBrokenParagraph) {
  const std::string src = "alpha\n  beta\n";
  const md::Tree tree = parseMarkdown(src);
  const md::Node* para = firstParagraph(tree);
  ASSERT_NE(para, nullptr);
  EXPECT_EQ(blockSource(para, src), "alpha\nbeta");
  EXPECT_EQ(inlineText(para, src), "alpha beta");
  std::string buffer = "> ";
  collectText(para, src, buffer);
  EXPECT_EQ(buffer, "> alpha beta");  // appends; no trimming or collapsing
}

TEST(BlockSource, LiteralLinesOfCodeAndHTML) {
  struct Case {
    std::string src;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"```\nx\n  y", "x\n  y\n"},  // unclosed at the end of the file: a line end is forced
      {"  ```\n  a\n b\n```\n", "a\nb\n"},
      {"    a\n\tb\n\n", "a\nb\n"},
      {"<div>\n*x*\n</div>", "<div>\n*x*\n</div>"},
      {"```\n```\n", ""},
  };
  for (const Case& c : cases) {
    const md::Tree tree = parseMarkdown(c.src);
    EXPECT_EQ(linesSource(tree.root()->firstChild, c.src), c.lines) << c.src;
  }
}

TEST(BlockSource, SegmentPaddingAndForcedLineEnds) {
  // The tab after the marker is split: two of its columns pad the code line, and the code's
  // last line gets its line end although the file has none.
  const std::string src = "-\t\tfoo";
  const md::Tree tree = parseMarkdown(src);
  const md::Node* code = findFirst(tree, {md::NodeKind::IndentedCode});
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(blockSource(code, src), "  foo\n");
  EXPECT_EQ(blockSource(code, src), linesSource(code, src));
  const md::Tree rule = parseMarkdown("---\n");
  EXPECT_EQ(blockSource(rule.root()->firstChild, "---\n"), "");
}

TEST(InlineText, PlainTextOfInlineContent) {
  struct Case {
    std::string src;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a *b*  `c`", "a b c"},
      {"see [the docs](x.md)", "see the docs"},
      {"see <https://example.com>", "see"},
      {"see https://example.com", "see"},
      {"see www.example.com", "see"},
      {"mail <me@example.com>", "mail"},
      {"- [x] done", "done"},
      {"- [ ]   todo *now*", "todo now"},
      {"note[^1]\n\n[^1]: The note.", "note"},
      {"![an *alt* text](i.png) after", "an alt text after"},
      {"**strong** and ~~gone~~", "strong and gone"},
      {"hard  \nbreak\\\nagain", "hard break again"},
      {"a\t\t b", "a b"},
      {"`a   b`", "a b"},
      {"raw <b>bold</b> html", "raw bold html"},
      {"&amp; \\*kept\\*", "&amp; \\*kept\\*"},  // escapes and entities stay as written
      {"\xC2\xA0nbsp\xE2\x80\x83", "nbsp"},      // Unicode white space is trimmed
      {"[^missing]", "[^missing]"},
      {"Title {#intro}", "Title {#intro}"},
  };
  for (const Case& c : cases) {
    const md::Tree tree = parseMarkdown(c.src);
    const md::Node* para = firstParagraph(tree);
    ASSERT_NE(para, nullptr) << c.src;
    EXPECT_EQ(inlineText(para, c.src), c.text) << c.src;
  }
}

TEST(InlineText, HeadingsAndCells) {
  const std::string src = "## Hello *World* ##\n\n| *x*  y | `z` |\n|---|---|\n";
  const md::Tree tree = parseMarkdown(src);
  EXPECT_EQ(inlineText(findFirst(tree, {md::NodeKind::Heading}), src), "Hello World");
  const md::Node* cell = findFirst(tree, {md::NodeKind::TableCell});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(inlineText(cell, src), "x y");
  EXPECT_EQ(inlineText(cell->next, src), "z");
}

TEST(InlineText, EmptyContent) {
  for (std::string src : {"#", "<http://a.b>", "[^1]\n\n[^1]: x"}) {
    const md::Tree tree = parseMarkdown(src);
    EXPECT_EQ(inlineText(tree.root()->firstChild, src), "") << src;
  }
}

TEST(Slug, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"Hello, World!", "hello-world"},
      {"  Foo -- Bar  ", "foo-bar"},
      {"Q&A: Tips & Tricks", "qa-tips-tricks"},
      {"1.2 Release", "12-release"},
      {"Caf\xC3\xA9", "caf"},
      {"-x-", "x"},
      {"!!!", ""},
      {"", ""},
      {"Title {#intro}", "title-intro"},
      {"a\tb\nc", "abc"},  // tabs and line ends are dropped, not turned into hyphens
      {"a - - b", "a-b"},
      {"snake_case", "snakecase"},
      // Full Unicode lower-casing: these upper-case letters lower to ASCII letters.
      {"\xC3\x80"
       "B",
       "b"},
      {"\xC4\xB0stanbul", "istanbul"},  // capital I with dot above
      {"\xE2\x84\xAA"
       "elvin",
       "kelvin"},                            // Kelvin sign
      {"\xE2\x80\x83Wide\xC2\xA0", "wide"},  // Unicode white space at the ends
      {"bad\xFF\xC3utf", "badutf"},
  };
  for (const Case& c : cases) EXPECT_EQ(slug(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pyx::doc
