/*
 * Checks the document that parse builds from Markdown: its blocks, list items, tables, footnotes,
 * contents and title. Most tests parse a short source and compare fields, with kindsOf and textsOf
 * reducing one level of blocks to a list that compares in a single expectation. Lines count from
 * 1, and 0 marks a block that carries no position, such as a list, quote, table or rule. The
 * CutTaskBox and Steps tests instead call the building functions directly on a syntax tree, which
 * must come from the same source text that is passed along with it.
 */
#include "doc/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/parser.h"

namespace pyx::doc {
namespace {

// The path is fixed because only the source varies between these tests; KeepsPathAndSource expects
// this same path.
Doc parseDoc(std::string_view src) {
  return parse("notes/doc.md", src);
}

// Looks at one level only, so nested blocks are checked by passing a block's children or an item's
// blocks.
std::vector<Kind> kindsOf(const std::vector<Block>& blocks) {
  std::vector<Kind> kinds;
  kinds.reserve(blocks.size());
  for (const Block& b : blocks) kinds.push_back(b.kind);
  return kinds;
}

// A block without text still adds an empty string, so positions match those of the blocks.
std::vector<std::string> textsOf(const std::vector<Block>& blocks) {
  std::vector<std::string> texts;
  texts.reserve(blocks.size());
  for (const Block& b : blocks) texts.push_back(b.text);
  return texts;
}

TEST(Parse, KeepsPathAndSource) {
  std::string src = "# Hi\n";
  const Doc doc = parseDoc(src);
  src.assign("changed");  // the Doc owns its copies
  EXPECT_EQ(doc.path, "notes/doc.md");
  EXPECT_EQ(doc.source, "# Hi\n");
  EXPECT_EQ(doc.title, "Hi");
}

// Level decides before position: in the first case the level-one heading wins over the level-two
// heading above it. Headings inside quotes or list items do not count, and without a level-one
// heading the title stays empty.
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
  for (const Case& c : cases) EXPECT_EQ(parseDoc(c.src).title, c.title) << c.src;
}

TEST(Parse, ContentsHoldLevelsOneToThree) {
  // A to F are blocks 0 to 5, the paragraph is 6, G is 7 and the quote is 8, so the fourth
  // contents entry must point at block 7.
  const Doc doc = parseDoc("# A\n## B\n### C\n#### D\n##### E\n###### F\npara\n# G\n> ## H\n");
  ASSERT_EQ(doc.blocks.size(), 9u);
  struct Want {
    std::int64_t level;
    std::string text;
    std::int64_t block;
  };
  const std::vector<Want> want = {{1, "A", 0}, {2, "B", 1}, {3, "C", 2}, {1, "G", 7}};
  ASSERT_EQ(doc.toc.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TOCEntry& e = doc.toc[i];
    EXPECT_EQ(e.level, want[i].level);
    EXPECT_EQ(e.text, want[i].text);
    EXPECT_EQ(e.block, want[i].block);
    // An entry's block is an index into doc.blocks, so following it has to land on the heading
    // itself, with the same anchor.
    const Block& b = doc.blocks[static_cast<std::size_t>(e.block)];
    EXPECT_EQ(b.kind, Kind::Heading);
    EXPECT_EQ(b.anchor, e.anchor);
  }
  // Levels four to six stay out of the contents but are still blocks.
  EXPECT_EQ(doc.blocks[5].level, 6);
}

TEST(Parse, HeadingFields) {
  const Doc doc = parseDoc("## Hello, *World*! ##\n\n## Hello, *World*!\n\nTwo\nlines\n---\n");
  ASSERT_EQ(doc.blocks.size(), 3u);
  const Block& atx = doc.blocks[0];
  EXPECT_EQ(atx.level, 2);
  // The closing hashes are not part of the source text, while the emphasis marks are kept; only
  // the text field drops them.
  EXPECT_EQ(atx.src, "Hello, *World*!");
  EXPECT_EQ(atx.text, "Hello, World!");
  EXPECT_EQ(atx.anchor, "hello-world");
  EXPECT_EQ(atx.line, 1);
  EXPECT_EQ(doc.blocks[1].anchor, atx.anchor);  // anchors are not made unique
  const Block& setext = doc.blocks[2];
  EXPECT_EQ(setext.level, 2);
  EXPECT_EQ(setext.src, "Two\nlines");
  EXPECT_EQ(setext.text, "Two lines");
  EXPECT_EQ(setext.line, 5);
}

TEST(Parse, ParagraphFields) {
  const Doc doc = parseDoc("first\n\n\n  alpha *b*\n  beta\n");
  ASSERT_EQ(doc.blocks.size(), 2u);
  const Block& p = doc.blocks[1];
  EXPECT_EQ(p.kind, Kind::Paragraph);
  EXPECT_EQ(p.src, "alpha *b*\nbeta");
  EXPECT_EQ(p.text, "alpha b beta");
  EXPECT_EQ(p.line, 4);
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
    const Doc doc = parseDoc(c.src);
    // Must be fatal, since calling back on an empty vector is undefined.
    ASSERT_FALSE(doc.blocks.empty()) << c.src;
    const Block& b = doc.blocks.back();
    EXPECT_EQ(b.kind, Kind::Code) << c.src;
    EXPECT_EQ(b.lang, c.lang) << c.src;
    EXPECT_EQ(b.code, c.code) << c.src;
    EXPECT_EQ(b.line, c.line) << c.src;
  }
}

TEST(Parse, BlocksWithoutSourcePosition) {
  const Doc doc = parseDoc(
      "---\n\n| a |\n|---|\n| b |\n\n<div>\n*x*\n</div>\n\n> # q\n> text\n\n- item\n\npara\n");
  EXPECT_EQ(kindsOf(doc.blocks), (std::vector<Kind>{Kind::Rule, Kind::Table, Kind::HTML,
                                                    Kind::Quote, Kind::List, Kind::Paragraph}));
  const std::vector<std::int64_t> lines = {0, 0, 0, 0, 0, 16};
  // Bounded by both sizes, because the size is asserted only after the loop and the check of kinds
  // above does not stop the test.
  for (std::size_t i = 0; i < lines.size() && i < doc.blocks.size(); ++i) {
    EXPECT_EQ(doc.blocks[i].line, lines[i]) << i;
  }
  ASSERT_EQ(doc.blocks.size(), 6u);
  EXPECT_EQ(doc.blocks[2].html, "<div>\n*x*\n</div>\n");
  const Block& quote = doc.blocks[3];
  EXPECT_EQ(kindsOf(quote.children), (std::vector<Kind>{Kind::Heading, Kind::Paragraph}));
  EXPECT_EQ(textsOf(quote.children), (std::vector<std::string>{"q", "text"}));
  EXPECT_TRUE(doc.toc.empty());  // headings inside quotes stay out of the contents
}

// The header fixes the column count at four: the fifth cell of the first row is dropped and the
// short row is padded with empty cells. A column without colons has an empty alignment.
TEST(Parse, TableCellsAndAlignments) {
  const Doc doc =
      parseDoc("| a | *b* | c | d |\n|:--|--:|:-:|---|\n| 1 | 2 | `3` | 4 | 5 |\n| x |\n\nafter\n");
  ASSERT_EQ(doc.blocks.size(), 2u);
  const Block& t = doc.blocks[0];
  EXPECT_EQ(t.kind, Kind::Table);
  EXPECT_EQ(t.header, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(t.aligns, (std::vector<std::string>{"left", "right", "center", ""}));
  EXPECT_EQ(t.rows,
            (std::vector<std::vector<std::string>>{{"1", "2", "3", "4"}, {"x", "", "", ""}}));
  EXPECT_EQ(t.line, 0);
  EXPECT_EQ(t.src, "");
  EXPECT_EQ(t.text, "");
}

// A task is 1 when checked, 0 when open and -1 when the item has no box. The box and the spaces
// after it are cut from the item's source, and no space is needed after it, as "[x]done" shows.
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
    const Doc doc = parseDoc(c.src);
    // A failed assertion leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(doc.blocks.size(), 1u) << c.src;
    ASSERT_EQ(doc.blocks[0].items.size(), 1u) << c.src;
    const Item& item = doc.blocks[0].items[0];
    EXPECT_EQ(item.src, c.itemSrc) << c.src;
    EXPECT_EQ(item.task, c.task) << c.src;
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
    const Doc doc = parseDoc(c.src);
    ASSERT_EQ(doc.blocks.size(), 1u) << c.src;
    const Block& list = doc.blocks[0];
    EXPECT_EQ(list.kind, Kind::List) << c.src;
    EXPECT_EQ(list.ordered, c.ordered) << c.src;
    // A bullet list's start is not checked, so the 0 in those rows is never compared.
    if (c.ordered) {
      EXPECT_EQ(list.start, c.start) << c.src;
    }
    EXPECT_EQ(list.items.size(), c.items) << c.src;
    EXPECT_EQ(list.line, 0) << c.src;
  }
}

// The first paragraph becomes the item's own source and is absent from its blocks, even though a
// code block comes before it. Everything else keeps its source order, so "second" is block 1 and
// "third" is block 5.
TEST(Lists, FirstParagraphIsTheItemText) {
  const Doc doc = parseDoc(
      "- ```sh\n  make\n  ```\n\n  first *para*\n\n  second\n\n  - nested\n\n  > quoted\n\n"
      "  ***\n\n  third\n");
  ASSERT_EQ(doc.blocks.size(), 1u);
  ASSERT_EQ(doc.blocks[0].items.size(), 1u);
  const Item& item = doc.blocks[0].items[0];
  EXPECT_EQ(item.src, "first *para*");
  EXPECT_EQ(item.task, -1);
  EXPECT_EQ(kindsOf(item.blocks), (std::vector<Kind>{Kind::Code, Kind::Paragraph, Kind::List,
                                                     Kind::Quote, Kind::Rule, Kind::Paragraph}));
  ASSERT_EQ(item.blocks.size(), 6u);
  EXPECT_EQ(item.blocks[0].code, "make\n");
  EXPECT_EQ(item.blocks[0].lang, "sh");
  EXPECT_EQ(item.blocks[0].line, 2);
  EXPECT_EQ(item.blocks[1].text, "second");
  EXPECT_EQ(item.blocks[1].line, 7);
  ASSERT_EQ(item.blocks[2].items.size(), 1u);
  EXPECT_EQ(item.blocks[2].items[0].src, "nested");
  EXPECT_EQ(textsOf(item.blocks[3].children), (std::vector<std::string>{"quoted"}));
  EXPECT_EQ(item.blocks[4].line, 0);
  EXPECT_EQ(item.blocks[5].text, "third");
}

// The same rule without blank lines: the paragraph right after the fence still becomes the item's
// source, leaving only the code among its blocks.
TEST(Lists, CodeThenParagraph) {
  const Doc doc = parseDoc("- ```\n  code\n  ```\n  para\n");
  ASSERT_EQ(doc.blocks.size(), 1u);
  // Using at throws if the list has no items, where an index would read past the end.
  const Item& item = doc.blocks[0].items.at(0);
  EXPECT_EQ(item.src, "para");
  ASSERT_EQ(item.blocks.size(), 1u);
  EXPECT_EQ(item.blocks[0].kind, Kind::Code);
  EXPECT_EQ(item.blocks[0].code, "code\n");
}

// An item that holds only a heading stays in the list with an empty source, so the item count
// still matches the document. The headings in items stay out of the contents too, which leaves
// only "Top".
TEST(Lists, HeadingsHTMLAndTablesInItemsAreDropped) {
  const Doc doc = parseDoc(
      "# Top\n\n- # Heading\n\n  <div>html</div>\n\n  | a |\n  |---|\n  | b |\n\n  text\n- ## "
      "Only\n");
  ASSERT_EQ(doc.blocks.size(), 2u);
  const Block& list = doc.blocks[1];
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].src, "text");
  EXPECT_TRUE(list.items[0].blocks.empty());
  EXPECT_EQ(list.items[1].src, "");
  EXPECT_TRUE(list.items[1].blocks.empty());
  EXPECT_EQ(doc.toc.size(), 1u);
}

// Order follows the first reference, not the definitions: b is used before a, so both Beta
// paragraphs precede Alpha. The second use of b adds nothing, the blocks of all notes share one
// flat list, and the reference marks vanish from the paragraph text.
TEST(Footnotes, OnlyInFootnotesInReferenceOrder) {
  const Doc doc = parseDoc(
      "Uses b[^b] then a[^a] and b[^b] again.\n\n[^a]: Alpha *one*.\n\n[^b]: Beta.\n\n"
      "    Beta more.\n\n[^unused]: Never.\n\nend\n");
  EXPECT_EQ(kindsOf(doc.blocks), (std::vector<Kind>{Kind::Paragraph, Kind::Paragraph}));
  EXPECT_EQ(textsOf(doc.blocks), (std::vector<std::string>{"Uses b then a and b again.", "end"}));
  EXPECT_EQ(textsOf(doc.footnotes),
            (std::vector<std::string>{"Beta.", "Beta more.", "Alpha one."}));
  EXPECT_EQ(kindsOf(doc.footnotes),
            (std::vector<Kind>{Kind::Paragraph, Kind::Paragraph, Kind::Paragraph}));
}

TEST(Footnotes, UnreferencedDefinitionsLeaveNothing) {
  const Doc doc = parseDoc("Text.\n\n[^a]: Never used.\n");
  EXPECT_EQ(textsOf(doc.blocks), (std::vector<std::string>{"Text."}));
  EXPECT_TRUE(doc.footnotes.empty());
}

// Neither the term nor its definition leaves a block, while the paragraphs around them are kept.
TEST(Parse, DefinitionListsYieldNothing) {
  const Doc doc = parseDoc("before\n\nTerm\n: The definition.\n\nafter\n");
  EXPECT_EQ(textsOf(doc.blocks), (std::vector<std::string>{"before", "after"}));
}

TEST(CutTaskBox, CutsTheBoxFromTheSource) {
  const std::string src = "- [x] \t done\n";
  const md::Tree tree = parseMarkdown(src);
  // Steps from the root to the list, then to its item, then to the item's text block, the node
  // that starts with the box.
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
    // Whether a box was found and its state come from the node, not the text. They therefore hold
    // even for "no box", where nothing is cut. Spaces after the box go with it, but a tab stays.
    const TaskBox box = cutTaskBox(para, c.text);
    EXPECT_TRUE(box.found) << c.text;
    EXPECT_EQ(box.task, 1) << c.text;
    EXPECT_EQ(box.text, c.cut) << c.text;
  }
  const md::Tree plain = parseMarkdown("plain [x]\n");
  // The opposite case: the node does not start with a box, so the text stays whole although it
  // begins with one.
  const TaskBox none = cutTaskBox(plain.root()->firstChild, "[x] kept");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.task, -1);
  EXPECT_EQ(none.text, "[x] kept");
}

// The steps of Parse called on their own, outside Parse, on a tree of the same source.
TEST(Steps, WorkOnTheirOwn) {
  Doc doc;
  // The source is set before the tree and the line index are made from it, since all three have to
  // describe the same text.
  doc.source = "# T\n\n> q\n\n1. a\n   - b\n\n| h | i |\n|:-:|--:|\n| 1 |\n";
  const md::Tree tree = parseMarkdown(doc.source);
  const LineIndex lines(doc.source);

  const std::vector<Block> blocks = blocksOf(doc, lines, tree.root());
  ASSERT_EQ(kindsOf(blocks),
            (std::vector<Kind>{Kind::Heading, Kind::Quote, Kind::List, Kind::Table}));
  EXPECT_EQ(blocks[1].children.at(0).line, 3);

  // The top-level order is heading, quote, list, table, so two steps reach the list and one more
  // reaches the table.
  const md::Node* list = tree.root()->firstChild->next->next;
  const Block listed = listBlock(doc, lines, list);
  EXPECT_EQ(listed.line, 0);  // containers carry no lines of their own
  ASSERT_EQ(listed.items.size(), 1u);
  EXPECT_EQ(listed.items[0].src, "a");
  // The nested list is a block of the outer item, and its own items hold "b".
  EXPECT_EQ(listed.items[0].blocks.at(0).items.at(0).src, "b");

  const Block table = tableBlock(doc, list->next);
  EXPECT_EQ(table.header, (std::vector<std::string>{"h", "i"}));
  EXPECT_EQ(table.aligns, (std::vector<std::string>{"center", "right"}));
  // The row has one cell under two headers, so the second is filled with an empty string.
  EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"1", ""}}));

  EXPECT_EQ(titleOf(tree.root(), doc.source), "T");
  EXPECT_EQ(titleOf(parseMarkdown("## two\n").root(), "## two\n"), "");
}

// The only demand is that parse returns and keeps the source byte for byte; the resulting blocks
// are left open. The inputs combine invalid UTF-8, very deep nesting, long bracket runs and a
// footnote that refers to itself.
TEST(Parse, MalformedInputGivesADocument) {
  // The first input gives its length of 4 because it begins with a zero byte, at which a plain C
  // string would end.
  const std::vector<std::string> inputs = {
      std::string("\0\xff\xfe[", 4),
      std::string(5000, '>') + " deep",
      std::string(3000, '[') + std::string(3000, ']'),
      "- " + std::string(2000, '-') + " x",
      [] {
        std::string nested;
        // Each round opens a quote and an ordered list inside it, so the source asks for 3000 of
        // each around one word.
        for (int i = 0; i < 3000; ++i) nested += "> 1. ";
        return nested + "deep";
      }(),
      "| a |\n|---|\n" + std::string(1000, '|'),
      "[^a]: self[^a]\n\nx[^a]",
      "\r\n\r\n# \r\n",
  };
  for (const std::string& in : inputs) {
    const Doc doc = parse("x.md", in);
    EXPECT_EQ(doc.source, in);
  }
}

}  // namespace
}  // namespace pyx::doc
