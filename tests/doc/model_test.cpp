#include "doc/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/parser.h"

namespace pyx::doc {
namespace {

Doc parse(std::string_view src) {
  return Parse("notes/doc.md", src);
}

std::vector<std::int64_t> kindsOf(const std::vector<Block>& blocks) {
  std::vector<std::int64_t> kinds;
  for (const Block& b : blocks) kinds.push_back(b.Kind);
  return kinds;
}

std::vector<std::string> textsOf(const std::vector<Block>& blocks) {
  std::vector<std::string> texts;
  for (const Block& b : blocks) texts.push_back(b.Text);
  return texts;
}

TEST(Parse, KeepsPathAndSource) {
  std::string src = "# Hi\n";
  const Doc doc = parse(src);
  src.assign("changed");  // the Doc owns its copies
  EXPECT_EQ(doc.Path, "notes/doc.md");
  EXPECT_EQ(doc.Source, "# Hi\n");
  EXPECT_EQ(doc.Title, "Hi");
}

TEST(Parse, TitleIsTheFirstTopLevelHeadingOfLevelOne) {
  struct Case {
    std::string src;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"## Two\n\n# First *one*\n\n# Second\n", "First one"},
      {"## Only two\n\n### Three\n", ""},
      {"> # Quoted\n\n- # In an item\n", ""},
      {"Setext\n======\n", "Setext"},
      {"#\n\n# Later\n", ""},  // the first level-1 heading wins even when it is empty
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.src).Title, c.title) << c.src;
}

TEST(Parse, ContentsHoldLevelsOneToThree) {
  const Doc doc = parse("# A\n## B\n### C\n#### D\n##### E\n###### F\npara\n# G\n> ## H\n");
  ASSERT_EQ(doc.Blocks.size(), 9u);
  struct Want {
    std::int64_t level;
    std::string text;
    std::int64_t block;
  };
  const std::vector<Want> want = {{1, "A", 0}, {2, "B", 1}, {3, "C", 2}, {1, "G", 7}};
  ASSERT_EQ(doc.TOC.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TOCEntry& e = doc.TOC[i];
    EXPECT_EQ(e.Level, want[i].level);
    EXPECT_EQ(e.Text, want[i].text);
    EXPECT_EQ(e.Block, want[i].block);
    const Block& b = doc.Blocks[static_cast<std::size_t>(e.Block)];
    EXPECT_EQ(b.Kind, KindHeading);
    EXPECT_EQ(b.Anchor, e.Anchor);
  }
  EXPECT_EQ(doc.Blocks[5].Level, 6);
}

TEST(Parse, HeadingFields) {
  const Doc doc = parse("## Hello, *World*! ##\n\n## Hello, *World*!\n\nTwo\nlines\n---\n");
  ASSERT_EQ(doc.Blocks.size(), 3u);
  const Block& atx = doc.Blocks[0];
  EXPECT_EQ(atx.Level, 2);
  EXPECT_EQ(atx.Src, "Hello, *World*!");
  EXPECT_EQ(atx.Text, "Hello, World!");
  EXPECT_EQ(atx.Anchor, "hello-world");
  EXPECT_EQ(atx.Line, 1);
  EXPECT_EQ(doc.Blocks[1].Anchor, atx.Anchor);  // anchors are not made unique
  const Block& setext = doc.Blocks[2];
  EXPECT_EQ(setext.Level, 2);
  EXPECT_EQ(setext.Src, "Two\nlines");
  EXPECT_EQ(setext.Text, "Two lines");
  EXPECT_EQ(setext.Line, 5);
}

TEST(Parse, ParagraphFields) {
  const Doc doc = parse("first\n\n\n  alpha *b*\n  beta\n");
  ASSERT_EQ(doc.Blocks.size(), 2u);
  const Block& p = doc.Blocks[1];
  EXPECT_EQ(p.Kind, KindParagraph);
  EXPECT_EQ(p.Src, "alpha *b*\nbeta");
  EXPECT_EQ(p.Text, "alpha b beta");
  EXPECT_EQ(p.Line, 4);
}

TEST(Parse, CodeBlocks) {
  struct Case {
    std::string src;
    std::string lang;
    std::string code;
    std::int64_t line;
  };
  const std::vector<Case> cases = {
      {"```go extra words\nx := 1\n\ny\n```\n", "go", "x := 1\n\ny\n", 2},
      {"text\n\n~~~\n~~~\n", "", "", 0},  // no content lines, so no line either
      {"    a\n\tb\n", "", "a\nb\n", 1},
      {"```c++\nend", "c++", "end\n", 2},
  };
  for (const Case& c : cases) {
    const Doc doc = parse(c.src);
    ASSERT_FALSE(doc.Blocks.empty()) << c.src;
    const Block& b = doc.Blocks.back();
    EXPECT_EQ(b.Kind, KindCode) << c.src;
    EXPECT_EQ(b.Lang, c.lang) << c.src;
    EXPECT_EQ(b.Code, c.code) << c.src;
    EXPECT_EQ(b.Line, c.line) << c.src;
  }
}

TEST(Parse, BlocksWithoutSourcePosition) {
  const Doc doc = parse(
      "---\n\n| a |\n|---|\n| b |\n\n<div>\n*x*\n</div>\n\n> # q\n> text\n\n- item\n\npara\n");
  EXPECT_EQ(kindsOf(doc.Blocks), (std::vector<std::int64_t>{KindRule, KindTable, KindHTML,
                                                            KindQuote, KindList, KindParagraph}));
  const std::vector<std::int64_t> lines = {0, 0, 0, 0, 0, 16};
  for (std::size_t i = 0; i < lines.size() && i < doc.Blocks.size(); ++i) {
    EXPECT_EQ(doc.Blocks[i].Line, lines[i]) << i;
  }
  ASSERT_EQ(doc.Blocks.size(), 6u);
  EXPECT_EQ(doc.Blocks[2].HTML, "<div>\n*x*\n</div>\n");
  const Block& quote = doc.Blocks[3];
  EXPECT_EQ(kindsOf(quote.Children), (std::vector<std::int64_t>{KindHeading, KindParagraph}));
  EXPECT_EQ(textsOf(quote.Children), (std::vector<std::string>{"q", "text"}));
  EXPECT_TRUE(doc.TOC.empty());  // headings inside quotes stay out of the contents
}

TEST(Parse, TableCellsAndAlignments) {
  const Doc doc =
      parse("| a | *b* | c | d |\n|:--|--:|:-:|---|\n| 1 | 2 | `3` | 4 | 5 |\n| x |\n\nafter\n");
  ASSERT_EQ(doc.Blocks.size(), 2u);
  const Block& t = doc.Blocks[0];
  EXPECT_EQ(t.Kind, KindTable);
  EXPECT_EQ(t.Header, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(t.Aligns, (std::vector<std::string>{"left", "right", "center", ""}));
  EXPECT_EQ(t.Rows,
            (std::vector<std::vector<std::string>>{{"1", "2", "3", "4"}, {"x", "", "", ""}}));
  EXPECT_EQ(t.Line, 0);
  EXPECT_EQ(t.Src, "");
  EXPECT_EQ(t.Text, "");
}

TEST(Lists, TaskItems) {
  struct Case {
    std::string src;
    std::string itemSrc;
    std::int64_t task;
  };
  const std::vector<Case> cases = {
      {"- [x] done", "done", 1},
      {"- [X] Done", "Done", 1},
      {"- [ ] todo", "todo", 0},
      {"- [x]done", "done", 1},
      {"- [ ]   *spaced*\n  on", "*spaced*\non", 0},
      {"- plain", "plain", -1},
      {"- a [x] b", "a [x] b", -1},
      {"- [link](x) after", "[link](x) after", -1},
      {"- ```\n  code\n  ```\n  [x] late", "[x] late", -1},  // a box only opens an item
  };
  for (const Case& c : cases) {
    const Doc doc = parse(c.src);
    ASSERT_EQ(doc.Blocks.size(), 1u) << c.src;
    ASSERT_EQ(doc.Blocks[0].Items.size(), 1u) << c.src;
    const Item& item = doc.Blocks[0].Items[0];
    EXPECT_EQ(item.Src, c.itemSrc) << c.src;
    EXPECT_EQ(item.Task, c.task) << c.src;
  }
}

TEST(Lists, MarkersAndStartNumbers) {
  struct Case {
    std::string src;
    bool ordered;
    std::int64_t start;
    std::size_t items;
  };
  const std::vector<Case> cases = {
      {"3. a\n4. b\n", true, 3, 2}, {"1) a\n2) b\n3) c\n", true, 1, 3},
      {"0. zero\n", true, 0, 1},    {"- a\n- b\n", false, 0, 2},
      {"+ a\n", false, 0, 1},       {"* a\n", false, 0, 1},
  };
  for (const Case& c : cases) {
    const Doc doc = parse(c.src);
    ASSERT_EQ(doc.Blocks.size(), 1u) << c.src;
    const Block& list = doc.Blocks[0];
    EXPECT_EQ(list.Kind, KindList) << c.src;
    EXPECT_EQ(list.Ordered, c.ordered) << c.src;
    if (c.ordered) {
      EXPECT_EQ(list.Start, c.start) << c.src;
    }
    EXPECT_EQ(list.Items.size(), c.items) << c.src;
    EXPECT_EQ(list.Line, 0) << c.src;
  }
}

TEST(Lists, FirstParagraphIsTheItemText) {
  const Doc doc = parse(
      "- ```sh\n  make\n  ```\n\n  first *para*\n\n  second\n\n  - nested\n\n  > quoted\n\n"
      "  ***\n\n  third\n");
  ASSERT_EQ(doc.Blocks.size(), 1u);
  ASSERT_EQ(doc.Blocks[0].Items.size(), 1u);
  const Item& item = doc.Blocks[0].Items[0];
  EXPECT_EQ(item.Src, "first *para*");
  EXPECT_EQ(item.Task, -1);
  EXPECT_EQ(kindsOf(item.Blocks), (std::vector<std::int64_t>{KindCode, KindParagraph, KindList,
                                                             KindQuote, KindRule, KindParagraph}));
  ASSERT_EQ(item.Blocks.size(), 6u);
  EXPECT_EQ(item.Blocks[0].Code, "make\n");
  EXPECT_EQ(item.Blocks[0].Lang, "sh");
  EXPECT_EQ(item.Blocks[0].Line, 2);
  EXPECT_EQ(item.Blocks[1].Text, "second");
  EXPECT_EQ(item.Blocks[1].Line, 7);
  ASSERT_EQ(item.Blocks[2].Items.size(), 1u);
  EXPECT_EQ(item.Blocks[2].Items[0].Src, "nested");
  EXPECT_EQ(textsOf(item.Blocks[3].Children), (std::vector<std::string>{"quoted"}));
  EXPECT_EQ(item.Blocks[4].Line, 0);
  EXPECT_EQ(item.Blocks[5].Text, "third");
}

TEST(Lists, CodeThenParagraph) {
  const Doc doc = parse("- ```\n  code\n  ```\n  para\n");
  ASSERT_EQ(doc.Blocks.size(), 1u);
  const Item& item = doc.Blocks[0].Items.at(0);
  EXPECT_EQ(item.Src, "para");
  ASSERT_EQ(item.Blocks.size(), 1u);
  EXPECT_EQ(item.Blocks[0].Kind, KindCode);
  EXPECT_EQ(item.Blocks[0].Code, "code\n");
}

TEST(Lists, HeadingsHTMLAndTablesInItemsAreDropped) {
  const Doc doc = parse(
      "# Top\n\n- # Heading\n\n  <div>html</div>\n\n  | a |\n  |---|\n  | b |\n\n  text\n- ## "
      "Only\n");
  ASSERT_EQ(doc.Blocks.size(), 2u);
  const Block& list = doc.Blocks[1];
  ASSERT_EQ(list.Items.size(), 2u);
  EXPECT_EQ(list.Items[0].Src, "text");
  EXPECT_TRUE(list.Items[0].Blocks.empty());
  EXPECT_EQ(list.Items[1].Src, "");
  EXPECT_TRUE(list.Items[1].Blocks.empty());
  EXPECT_EQ(doc.TOC.size(), 1u);
}

TEST(Footnotes, OnlyInFootnotesInReferenceOrder) {
  const Doc doc = parse(
      "Uses b[^b] then a[^a] and b[^b] again.\n\n[^a]: Alpha *one*.\n\n[^b]: Beta.\n\n"
      "    Beta more.\n\n[^unused]: Never.\n\nend\n");
  EXPECT_EQ(kindsOf(doc.Blocks), (std::vector<std::int64_t>{KindParagraph, KindParagraph}));
  EXPECT_EQ(textsOf(doc.Blocks), (std::vector<std::string>{"Uses b then a and b again.", "end"}));
  EXPECT_EQ(textsOf(doc.Footnotes),
            (std::vector<std::string>{"Beta.", "Beta more.", "Alpha one."}));
  EXPECT_EQ(kindsOf(doc.Footnotes),
            (std::vector<std::int64_t>{KindParagraph, KindParagraph, KindParagraph}));
}

TEST(Footnotes, UnreferencedDefinitionsLeaveNothing) {
  const Doc doc = parse("Text.\n\n[^a]: Never used.\n");
  EXPECT_EQ(textsOf(doc.Blocks), (std::vector<std::string>{"Text."}));
  EXPECT_TRUE(doc.Footnotes.empty());
}

TEST(Parse, DefinitionListsYieldNothing) {
  const Doc doc = parse("before\n\nTerm\n: The definition.\n\nafter\n");
  EXPECT_EQ(textsOf(doc.Blocks), (std::vector<std::string>{"before", "after"}));
}

TEST(CutTaskBox, CutsTheBoxFromTheSource) {
  const std::string src = "- [x] \t done\n";
  const md::Tree tree = parseMarkdown(src);
  const md::Node* para = tree.root()->firstChild->firstChild->firstChild;
  ASSERT_NE(para, nullptr);
  struct Case {
    std::string text;
    std::string cut;
  };
  // The box is only looked for in the text when the node starts with one.
  const std::vector<Case> cases = {
      {"[x] done", "done"},         {" \t[x]  done", "done"}, {"[x]\tdone", "\tdone"},
      {"[xyz] done", "[xyz] done"}, {"[ab]d", "d"},           {"no box", "no box"},
  };
  for (const Case& c : cases) {
    const TaskBox box = cutTaskBox(para, c.text);
    EXPECT_TRUE(box.found) << c.text;
    EXPECT_EQ(box.task, 1) << c.text;
    EXPECT_EQ(box.text, c.cut) << c.text;
  }
  const md::Tree plain = parseMarkdown("plain [x]\n");
  const TaskBox none = cutTaskBox(plain.root()->firstChild, "[x] kept");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.task, -1);
  EXPECT_EQ(none.text, "[x] kept");
}

// The steps of Parse called on their own, outside Parse, on a tree of the same source.
TEST(Steps, WorkOnTheirOwn) {
  Doc doc;
  doc.Source = "# T\n\n> q\n\n1. a\n   - b\n\n| h | i |\n|:-:|--:|\n| 1 |\n";
  const md::Tree tree = parseMarkdown(doc.Source);
  const LineIndex lines(doc.Source);

  const std::vector<Block> blocks = blocksOf(doc, lines, tree.root());
  ASSERT_EQ(kindsOf(blocks), (std::vector<std::int64_t>{KindHeading, KindQuote, KindList,
                                                         KindTable}));
  EXPECT_EQ(blocks[1].Children.at(0).Line, 3);

  const md::Node* list = tree.root()->firstChild->next->next;
  const Block listed = listBlock(doc, lines, list);
  EXPECT_EQ(listed.Line, 0);  // containers carry no lines of their own
  ASSERT_EQ(listed.Items.size(), 1u);
  EXPECT_EQ(listed.Items[0].Src, "a");
  EXPECT_EQ(listed.Items[0].Blocks.at(0).Items.at(0).Src, "b");

  const Block table = tableBlock(doc, list->next);
  EXPECT_EQ(table.Header, (std::vector<std::string>{"h", "i"}));
  EXPECT_EQ(table.Aligns, (std::vector<std::string>{"center", "right"}));
  EXPECT_EQ(table.Rows, (std::vector<std::vector<std::string>>{{"1", ""}}));

  EXPECT_EQ(titleOf(tree.root(), doc.Source), "T");
  EXPECT_EQ(titleOf(parseMarkdown("## two\n").root(), "## two\n"), "");
}

TEST(Parse, MalformedInputGivesADocument) {
  const std::vector<std::string> inputs = {
      std::string("\0\xff\xfe[", 4),
      std::string(5000, '>') + " deep",
      std::string(3000, '[') + std::string(3000, ']'),
      "- " + std::string(2000, '-') + " x",
      [] {
        std::string nested;
        for (int i = 0; i < 3000; ++i) nested += "> 1. ";
        return nested + "deep";
      }(),
      "| a |\n|---|\n" + std::string(1000, '|'),
      "[^a]: self[^a]\n\nx[^a]",
      "\r\n\r\n# \r\n",
  };
  for (const std::string& in : inputs) {
    const Doc doc = Parse("x.md", in);
    EXPECT_EQ(doc.Source, in);
  }
}

}  // namespace
}  // namespace pyx::doc
