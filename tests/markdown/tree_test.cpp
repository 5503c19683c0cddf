// The contract of the syntax tree: node kinds, attributes, line segments and text segments
// as the document model and the HTML writer read them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"

namespace pyx::md {
namespace {

// Collects matching nodes in the order the walk enters them, root included. The entering check
// keeps a node from being counted again when the walk leaves it. The pointers refer into the tree,
// so the Tree must outlive the result.
std::vector<const Node*> nodesOf(const Node* root, NodeKind kind) {
  std::vector<const Node*> found;
  walk(root, [&](const Node* node, bool entering) {
    if (entering && node->kind == kind) found.push_back(node);
    return true;
  });
  return found;
}

// Gives nullptr when nothing matches, which the tests use to prove that a construct is absent.
// Check the result before dereferencing it.
const Node* first(const Node* root, NodeKind kind) {
  auto found = nodesOf(root, kind);
  return found.empty() ? nullptr : found.front();
}

// Segments are offsets, so source must be the very text that was parsed. appendSegment also writes
// a segment's padding and forced line end, so the result can hold characters that the source range
// lacks.
std::string linesOf(const Node* node, std::string_view source) {
  std::string out;
  for (const Segment& s : node->lines()) appendSegment(out, s, source);
  return out;
}

// The text of a node's inline content: text values, a space for each line break.
std::string textOf(const Node* node, std::string_view source) {
  std::string out;
  walk(node, [&](const Node* n, bool entering) {
    // Text nodes alone contribute, so emphasis delimiters and check boxes vanish, while escapes
    // and character references stay as written.
    if (entering && n->kind == NodeKind::Text) {
      out += linesOf(n, source);
      // A break is a flag on the text before it, not a node of its own. Soft and hard breaks look
      // the same here, so tests that care must ask the node.
      if (n->softBreak() || n->hardBreak()) out += ' ';
    }
    return true;
  });
  return out;
}

// Looks at direct children, in order and without descending, so comparing the whole vector also
// catches an unexpected extra child.
std::vector<NodeKind> childKinds(const Node* node) {
  std::vector<NodeKind> kinds;
  for (const Node* c = node->firstChild; c; c = c->next) kinds.push_back(c->kind);
  return kinds;
}

TEST(Tree, HeadingKeepsAttributeLikeTextAndDropsClosingHashes) {
  struct Case {
    std::string source;
    std::string lines;
    std::string text;
  };
  // The lines keep inline markup, the text does not: "Setext *one*" against "Setext one". A
  // closing run of hashes needs a space before it, so "### a#" keeps its hash. Indentation and
  // trailing spaces around "two" are dropped.
  const Case cases[] = {
      {"# Title {#intro}\n", "Title {#intro}", "Title {#intro}"},
      {"## Closed ##  \n", "Closed", "Closed"},
      {"### a#\n", "a#", "a#"},
      {"Setext *one*\n  two  \n===\n", "Setext *one*\ntwo", "Setext one two"},
      {"\xEF\xBB\xBF# After a byte order mark\n", "After a byte order mark",
       "After a byte order mark"},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::all());
    const Node* heading = first(tree.root(), NodeKind::Heading);
    ASSERT_NE(heading, nullptr) << c.source;
    EXPECT_EQ(linesOf(heading, c.source), c.lines) << c.source;
    EXPECT_EQ(textOf(heading, c.source), c.text) << c.source;
  }
  // A bare "#" is still a heading, and it has no segments at all rather than one empty segment.
  std::string empty = "#\n";
  Tree tree = parse(empty, Extensions::all());
  EXPECT_TRUE(first(tree.root(), NodeKind::Heading)->lines().empty());
}

TEST(Tree, ParagraphLinesAndBreaks) {
  std::string source = "  alpha  \n   beta\\\ngamma \ndelta   \n";
  Tree tree = parse(source, Extensions::none());
  const Node* paragraph = first(tree.root(), NodeKind::Paragraph);
  ASSERT_NE(paragraph, nullptr);
  // Block lines lose their indentation but keep the trailing spaces and backslash that decide the
  // breaks; just the last line is trimmed at its end. The text nodes checked next have lost those
  // marks as well.
  EXPECT_EQ(linesOf(paragraph, source), "alpha  \nbeta\\\ngamma \ndelta");
  auto texts = nodesOf(tree.root(), NodeKind::Text);
  std::vector<std::string> values;
  values.reserve(texts.size());
  for (const Node* t : texts) values.push_back(linesOf(t, source));
  EXPECT_EQ(values, (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
  // Two trailing spaces and a backslash both make a hard break, the single space after "gamma" a
  // soft one. "delta" ends the paragraph, so it has neither.
  EXPECT_TRUE(texts[0]->hardBreak());
  EXPECT_TRUE(texts[1]->hardBreak());
  EXPECT_TRUE(texts[2]->softBreak());
  EXPECT_FALSE(texts[3]->softBreak() || texts[3]->hardBreak());
}

TEST(Tree, TextStaysRawAndPositionsSkipContainerMarkers) {
  std::string source = "> a \\* &amp; *b*\n> c [l](</d e> \"t &quot;\")\n";
  Tree tree = parse(source, Extensions::none());
  // The escape and the reference arrive undecoded, so a reader of the tree has to resolve them.
  // The space between "b" and "c" comes from the line break; the "> " of the second line lies
  // outside the segments.
  EXPECT_EQ(textOf(first(tree.root(), NodeKind::Paragraph), source), "a \\* &amp; b c l");
  const Node* link = first(tree.root(), NodeKind::Link);
  ASSERT_NE(link, nullptr);
  // Angle brackets and title quotes are stripped as delimiters, but the reference inside the title
  // stays raw, as in text.
  EXPECT_EQ(link->destination(), "/d e");
  EXPECT_EQ(link->title(), "t &quot;");
  EXPECT_TRUE(link->hasTitle());
}

TEST(Tree, ReferenceLinksArriveResolved) {
  // Labels match without regard to case, in both directions: [Foo] finds [foo] and [bar] finds
  // [BAR]. The destination keeps its backslash, like that of an inline link.
  std::string source = "[Foo][] and [bar]\n\n[foo]: /u\\_v 'T'\n[BAR]: <>\n";
  Tree tree = parse(source, Extensions::none());
  auto links = nodesOf(tree.root(), NodeKind::Link);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->destination(), "/u\\_v");
  EXPECT_EQ(links[0]->title(), "T");
  // An empty destination from "<>" still makes a link. hasTitle() tells a missing title from one
  // that is present.
  EXPECT_EQ(links[1]->destination(), "");
  EXPECT_FALSE(links[1]->hasTitle());
  // The definitions leave no node.
  EXPECT_EQ(childKinds(tree.root()), std::vector<NodeKind>{NodeKind::Paragraph});
}

TEST(Tree, CodeSpanKeepsLineEndsInsideItsText) {
  std::string source = "> `` a\n> b ``\n";
  Tree tree = parse(source, Extensions::none());
  const Node* code = first(tree.root(), NodeKind::CodeSpan);
  ASSERT_NE(code, nullptr);
  std::string content;
  // The content runs across a quote marker, so it is gathered from all children. One space is
  // stripped at either end, and the line end stays "\n" although CommonMark renders it as a space.
  for (const Node* t = code->firstChild; t; t = t->next) content += linesOf(t, source);
  EXPECT_EQ(content, "a\nb");
}

TEST(Tree, CodeBlockLines) {
  struct Case {
    std::string source;
    NodeKind kind;
    std::string lines;
    std::string language;
  };
  // The language is the first word of the info string. A fence indented by two takes up to two
  // columns off its content, so "   a" keeps one space. Indented code keeps inner blank lines and
  // drops trailing ones. In "-\t\tfoo" the second tab ends at column 8; the item's content starts
  // at 2 and the code indent ends at 6, which leaves two columns.
  const Case cases[] = {
      // At the end of the file without a line end, the last line still ends in one.
      {"```go  extra\nfmt\n\n  x\n```", NodeKind::FencedCode, "fmt\n\n  x\n", "go"},
      {"```\nopen", NodeKind::FencedCode, "open\n", ""},
      {"  ~~~\n   a\n  b\n~~~\n", NodeKind::FencedCode, " a\nb\n", ""},
      {"    one\n\n\tTwo\n    \n", NodeKind::IndentedCode, "one\n\nTwo\n", ""},
      // A tab split by the list item's indentation leaves its remaining columns as padding.
      {"-\t\tfoo\n", NodeKind::IndentedCode, "  foo\n", ""},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::all());
    const Node* code = first(tree.root(), c.kind);
    ASSERT_NE(code, nullptr) << c.source;
    EXPECT_EQ(linesOf(code, c.source), c.lines) << c.source;
    EXPECT_EQ(code->language(), c.language) << c.source;
    // The flag guarantees the final "\n" even where the source has none, as after "open" in the
    // second case.
    for (const Segment& s : code->lines()) EXPECT_TRUE(s.forcedLineEnd);
  }
}

TEST(Tree, HtmlBlockHoldsItsEndLineApart) {
  struct Case {
    std::string source;
    std::string lines;
    std::string closing;
  };
  // A block ended by a marker, such as "-->" or "</script>", keeps that line out of lines(). If
  // the marker is on the opening line, or a blank line ends the block as for "<div>", there is no
  // closing line. Line ends are not forced here: "</script>" at the end of the file stays without
  // one.
  const Case cases[] = {
      {"<!-- one\ntwo\nthree -->\nafter\n", "<!-- one\ntwo\n", "three -->\n"},
      {"<!-- one -->\n", "<!-- one -->\n", ""},
      {"<script>\nx\n</script>", "<script>\nx\n", "</script>"},
      {"<div>\nhi\n\nafter\n", "<div>\nhi\n", ""},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::all());
    const Node* html = first(tree.root(), NodeKind::HTMLBlock);
    ASSERT_NE(html, nullptr) << c.source;
    EXPECT_EQ(linesOf(html, c.source), c.lines) << c.source;
    // closingLine() is null when the block has no separate end line, so test it before
    // dereferencing.
    EXPECT_EQ(html->closingLine() ? segmentValue(*html->closingLine(), c.source) : "", c.closing);
  }
}

TEST(Tree, TightItemsGivePlainTextLooseItemsParagraphs) {
  std::string tight = "- one\n- two\n";
  std::string loose = "- one\n\n- two\n";
  Tree a = parse(tight, Extensions::none());
  Tree b = parse(loose, Extensions::none());
  // The kind of the item's text block carries the tightness, so a writer can leave out paragraph
  // tags without looking up at the list.
  EXPECT_EQ(nodesOf(a.root(), NodeKind::PlainText).size(), 2u);
  EXPECT_TRUE(nodesOf(a.root(), NodeKind::Paragraph).empty());
  EXPECT_TRUE(first(a.root(), NodeKind::List)->tight());
  EXPECT_EQ(nodesOf(b.root(), NodeKind::Paragraph).size(), 2u);
  EXPECT_FALSE(first(b.root(), NodeKind::List)->tight());

  std::string ordered = "3) a\n4) b\n";
  Tree c = parse(ordered, Extensions::none());
  const Node* list = first(c.root(), NodeKind::List);
  // For an ordered list the marker is the delimiter after the number, not the number itself, which
  // start() gives.
  EXPECT_EQ(list->marker(), ')');
  EXPECT_EQ(list->start(), 3);
}

TEST(Tree, TaskListCheckBoxes) {
  struct Case {
    std::string source;
    bool box;
    bool checked;
    std::string text;
  };
  // A box needs no space after it and takes either case of x, and spaces following it are not
  // text. It must open the item; elsewhere "[x]" is plain text. A link wins over a box, so
  // "[x](/link)" leaves just the link's text.
  const Case cases[] = {
      {"- [x]done\n", true, true, "done"},   {"- [ ] todo\n", true, false, "todo"},
      {"1. [X]   Big\n", true, true, "Big"}, {"- a [x] b\n", false, false, "a [x] b"},
      {"- [x](/link)\n", false, false, "x"}, {"- [y] no\n", false, false, "[y] no"},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::gfm());
    const Node* paragraph = first(tree.root(), NodeKind::PlainText);
    ASSERT_NE(paragraph, nullptr) << c.source;
    bool box = paragraph->firstChild && paragraph->firstChild->kind == NodeKind::TaskCheckBox;
    EXPECT_EQ(box, c.box) << c.source;
    // checked() is asked of a real box alone, since firstChild may be another kind or null.
    if (box) {
      EXPECT_EQ(paragraph->firstChild->checked(), c.checked) << c.source;
    }
    EXPECT_EQ(textOf(paragraph, c.source), c.text) << c.source;
  }
  std::string off = "- [x] done\n";
  Tree tree = parse(off, Extensions::none());
  EXPECT_EQ(first(tree.root(), NodeKind::TaskCheckBox), nullptr);
}

TEST(Tree, Autolinks) {
  struct Case {
    std::string source;
    std::string destination;
    std::string text;
    bool email;
  };
  const Case cases[] = {
      {"see www.example.com/a.\n", "http://www.example.com/a", "www.example.com/a", false},
      {"<me@example.org>\n", "me@example.org", "me@example.org", true},
      {"mail me@example.org.\n", "me@example.org", "me@example.org", true},
      {"<https://x.y/z>\n", "https://x.y/z", "https://x.y/z", false},
      {"(https://x.y/(a))\n", "https://x.y/(a)", "https://x.y/(a)", false},
      {"\"https://x.y/z\"; next\n", "https://x.y/z", "https://x.y/z", false},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::gfm());
    const Node* link = first(tree.root(), NodeKind::Autolink);
    ASSERT_NE(link, nullptr) << c.source;
    EXPECT_EQ(link->destination(), c.destination) << c.source;
    EXPECT_EQ(linesOf(link, c.source), c.text) << c.source;
    EXPECT_EQ(link->email(), c.email) << c.source;
  }
  std::string plain = "www.example.com and me@example.org\n";
  Tree tree = parse(plain, Extensions::none());
  EXPECT_EQ(first(tree.root(), NodeKind::Autolink), nullptr);
  // Version pins look like addresses but end in a digit; "xhttp:" is no scheme.
  std::string lookalikes = "pkg@1.2.3 xhttp://a.b [www.in.link](/u)\n";
  Tree other = parse(lookalikes, Extensions::gfm());
  EXPECT_EQ(first(other.root(), NodeKind::Autolink), nullptr);
}

TEST(Tree, Footnotes) {
  std::string source =
      "x[^b] y[^a] z[^b] w[^none]\n\n[^a]: Note A.\n[^b]: Note B.\n[^c]: Unused.\n";
  Tree tree = parse(source, Extensions::all());
  const Node* root = tree.root();
  // The list comes last in the document, wherever the definitions were written.
  ASSERT_EQ(root->lastChild()->kind, NodeKind::FootnoteList);
  auto refs = nodesOf(root, NodeKind::FootnoteReference);
  ASSERT_EQ(refs.size(), 3u);
  // Numbers follow the first reference, not the definitions: b is used first and gets 1, a gets 2.
  // The third reference is b again, so it repeats number 1 with refIndex 2.
  EXPECT_EQ(refs[0]->number(), 1);
  EXPECT_EQ(refs[0]->label(), "b");
  EXPECT_EQ(refs[1]->number(), 2);
  EXPECT_EQ(refs[2]->number(), 1);
  EXPECT_EQ(refs[2]->refIndex(), 2);
  auto definitions = nodesOf(root, NodeKind::FootnoteDefinition);
  ASSERT_EQ(definitions.size(), 2u);  // the unused one is dropped
  // Definitions are reordered by number, so b precedes a although the source defines a first.
  EXPECT_EQ(definitions[0]->label(), "b");
  EXPECT_EQ(definitions[0]->number(), 1);
  EXPECT_EQ(definitions[1]->label(), "a");
  // Back references: one per reference, at the end of the last paragraph.
  const Node* paragraph = definitions[0]->lastChild();
  ASSERT_EQ(paragraph->kind, NodeKind::Paragraph);
  EXPECT_EQ(paragraph->lastChild()->kind, NodeKind::FootnoteBackReference);
  EXPECT_EQ(paragraph->lastChild()->refIndex(), 2);
  EXPECT_EQ(nodesOf(definitions[0], NodeKind::FootnoteBackReference).size(), 2u);
  // A reference without a definition stays in the text as written.
  EXPECT_NE(textOf(root->firstChild, source).find("[^none]"), std::string::npos);

  std::string unused = "text\n\n[^a]: never\n";
  Tree other = parse(unused, Extensions::all());
  EXPECT_EQ(first(other.root(), NodeKind::FootnoteList), nullptr);
  EXPECT_EQ(first(other.root(), NodeKind::FootnoteDefinition), nullptr);
}

TEST(Tree, TableRowsMatchTheHeader) {
  std::string source = "| a | b | c |\n|:--|--:|:-:|\n| 1 |\n| 1 | 2 | 3 | 4 |\nx\n";
  Tree tree = parse(source, Extensions::gfm());
  const Node* table = first(tree.root(), NodeKind::Table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(childKinds(table), (std::vector<NodeKind>{NodeKind::TableHeaderRow, NodeKind::TableRow,
                                                      NodeKind::TableRow, NodeKind::TableRow}));
  for (const Node* row = table->firstChild; row; row = row->next) {
    // The header fixes the width at three: "| 1 |" is padded with empty cells, the fourth cell of
    // the next row is dropped, and "x" without pipes still becomes a row.
    EXPECT_EQ(childKinds(row).size(), 3u);
  }
  const Node* header = table->firstChild;
  EXPECT_EQ(header->firstChild->align(), Alignment::Left);
  EXPECT_EQ(header->firstChild->next->align(), Alignment::Right);
  EXPECT_EQ(header->lastChild()->align(), Alignment::Center);
  const Node* padded = header->next->lastChild();
  // A padding cell does not inherit its column's alignment: the header cell above it is centred,
  // this one has none and no children.
  EXPECT_EQ(padded->align(), Alignment::None);
  EXPECT_EQ(padded->firstChild, nullptr);
  // Cells join without a separator, so "123" also shows that the "4" is gone.
  EXPECT_EQ(textOf(header->next->next, source), "123");
  EXPECT_EQ(textOf(table->lastChild(), source), "x");
}

TEST(Tree, EscapedPipeInTableCodeSpan) {
  std::string source = "| a |\n| - |\n| `x\\|y` |\n";
  Tree tree = parse(source, Extensions::gfm());
  const Node* code = first(tree.root(), NodeKind::CodeSpan);
  ASSERT_NE(code, nullptr);
  std::string content;
  // A table cell unescapes "\|" even inside code, where a backslash is otherwise literal. Segments
  // point into the source, so the backslash is skipped between pieces.
  for (const Node* t = code->firstChild; t; t = t->next) content += linesOf(t, source);
  EXPECT_EQ(content, "x|y");
}

TEST(Tree, ExtensionsSwitchOff) {
  std::string source = "| a |\n| - |\n\n~~s~~\n\nTerm\n: def\n\nx[^1]\n\n[^1]: n\n";
  Tree tree = parse(source, Extensions::none());
  EXPECT_EQ(first(tree.root(), NodeKind::Table), nullptr);
  EXPECT_EQ(first(tree.root(), NodeKind::Strikethrough), nullptr);
  EXPECT_EQ(first(tree.root(), NodeKind::DefinitionList), nullptr);
  EXPECT_EQ(first(tree.root(), NodeKind::FootnoteReference), nullptr);
  // The same source parsed with the extensions on proves that the absences above come from the
  // switches, not from a sample that never matches.
  Tree all = parse(source, Extensions::all());
  EXPECT_NE(first(all.root(), NodeKind::Table), nullptr);
  EXPECT_NE(first(all.root(), NodeKind::Strikethrough), nullptr);
  EXPECT_NE(first(all.root(), NodeKind::DefinitionList), nullptr);
  EXPECT_NE(first(all.root(), NodeKind::FootnoteReference), nullptr);
}

TEST(Tree, DefinitionListStructure) {
  std::string source = "Apple\nPear\n:   Fruit.\n: Food.\n";
  Tree tree = parse(source, Extensions::all());
  const Node* list = first(tree.root(), NodeKind::DefinitionList);
  ASSERT_NE(list, nullptr);
  // Both lines before the first colon become terms of their own, and each colon line starts a
  // description, whatever the spacing after the colon.
  EXPECT_EQ(
      childKinds(list),
      (std::vector<NodeKind>{NodeKind::DefinitionTerm, NodeKind::DefinitionTerm,
                             NodeKind::DefinitionDescription, NodeKind::DefinitionDescription}));
  EXPECT_EQ(textOf(list->firstChild->next, source), "Pear");
  EXPECT_EQ(textOf(list->lastChild(), source), "Food.");
}

TEST(Tree, RawHtmlSegmentsFollowTheLines) {
  std::string source = "> a <span\n> title=\"x\">b\n";
  Tree tree = parse(source, Extensions::none());
  const Node* html = first(tree.root(), NodeKind::RawHTML);
  ASSERT_NE(html, nullptr);
  // One segment per source line lets the tag skip the "> " in between; the first segment brings
  // the line end.
  EXPECT_EQ(html->lines().size(), 2u);
  EXPECT_EQ(linesOf(html, source), "<span\ntitle=\"x\">");
}

TEST(Tree, MovedTreeKeepsItsNodes) {
  std::string source = "# Kept\n";
  Tree moved = [&] {
    Tree tree = parse(source, Extensions::all());
    return tree;
  }();
  // Covers move assignment onto a default-made tree, after the return from the lambda. Nodes must
  // stay reachable through the new owner.
  Tree target;
  target = std::move(moved);
  EXPECT_EQ(textOf(first(target.root(), NodeKind::Heading), source), "Kept");
  Tree empty = parse("", Extensions::all());
  // Empty input still gives a root, so callers can read its children without a null check.
  ASSERT_NE(empty.root(), nullptr);
  EXPECT_EQ(empty.root()->firstChild, nullptr);
}

TEST(Tree, SegmentValue) {
  std::string_view source = "ab\ncd";
  // The fields are start, end, padding and forced line end. Padding comes first as spaces, then
  // bytes 0 to 2, then a "\n" because the range does not end in one.
  EXPECT_EQ(segmentValue({0, 2, 2, true}, source), "  ab\n");
  // The range already ends in "\n", so none is added.
  EXPECT_EQ(segmentValue({0, 3, 0, true}, source), "ab\n");
  // An empty range with a forced end is how a blank line reads.
  EXPECT_EQ(segmentValue({3, 3, 0, true}, source), "\n");
  // An end past the source is cut to its size, here 99 to 5.
  EXPECT_EQ(segmentValue({3, 99, 0, false}, source), "cd");
}

}  // namespace
}  // namespace pyx::md
