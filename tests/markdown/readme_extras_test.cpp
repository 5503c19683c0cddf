// Alerts, front matter and emoji shortcodes as the tree gives them to walkers: kinds, attributes
// and segments. How each construct is recognised, near misses included, is the business of
// the example files tests/conformance/{alerts,front_matter,shortcodes}.md.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"

namespace pyx::md {
namespace {

std::string linesOf(const Node* node, std::string_view source) {
  std::string out;
  for (const Segment& s : node->lines()) appendSegment(out, s, source);
  return out;
}

std::vector<NodeKind> childKinds(const Node* node) {
  std::vector<NodeKind> kinds;
  for (const Node* c = node->firstChild; c; c = c->next) kinds.push_back(c->kind);
  return kinds;
}

TEST(Alerts, CarryTheirTypeAndTitle) {
  struct Case {
    std::string marker;
    AlertType type;
    std::string_view title;
  };
  const std::vector<Case> cases = {
      {"[!NOTE]", AlertType::Note, "Note"},
      {"[!tip]", AlertType::Tip, "Tip"},
      {"[!Important]", AlertType::Important, "Important"},
      {"[!WARNING]", AlertType::Warning, "Warning"},
      {"[!CAUTION]", AlertType::Caution, "Caution"},
  };
  for (const Case& c : cases) {
    const std::string source = "> " + c.marker + "\n> body\n";
    Tree tree = parse(source, Extensions::all());
    const Node* alert = tree.root()->firstChild;
    ASSERT_EQ(alert->kind, NodeKind::Alert) << c.marker;
    EXPECT_EQ(alert->alertType(), c.type) << c.marker;
    EXPECT_EQ(alertTitle(alert->alertType()), c.title);
    // The marker line is gone from the paragraph: its lines and line number start at "body".
    ASSERT_EQ(childKinds(alert), std::vector<NodeKind>{NodeKind::Paragraph});
    EXPECT_EQ(linesOf(alert->firstChild, source), "body");
    EXPECT_EQ(alert->firstChild->lines().front().start, source.find("body"));
  }
}

TEST(Alerts, OffByDefaultAndWithoutTheExtension) {
  const std::string source = "> [!NOTE]\n> body\n";
  for (Extensions extensions : {Extensions::none(), Extensions::gfm()}) {
    Tree tree = parse(source, extensions);
    EXPECT_EQ(tree.root()->firstChild->kind, NodeKind::BlockQuote);
  }
  // A quote that is not an alert has no type to give.
  Tree tree = parse(source, Extensions::none());
  EXPECT_EQ(tree.root()->firstChild->alertType(), AlertType::Note);
}

TEST(Alerts, FootnotesAndTaskListsInsideWorkAsInQuotes) {
  const std::string source = "> [!TIP]\n>\n> - [x] done[^1]\n\n[^1]: Note.\n";
  Tree tree = parse(source, Extensions::all());
  EXPECT_EQ(childKinds(tree.root()),
            (std::vector<NodeKind>{NodeKind::Alert, NodeKind::FootnoteList}));
  const Node* item = tree.root()->firstChild->firstChild->firstChild;
  ASSERT_EQ(item->kind, NodeKind::ListItem);
  EXPECT_EQ(item->firstChild->firstChild->kind, NodeKind::TaskCheckBox);
}

TEST(FrontMatter, KeepsItsLinesAndFormat) {
  struct Case {
    std::string source;
    FrontMatterFormat format;
    std::string lines;
    std::size_t firstLine;  // offset of its first content line
  };
  const std::vector<Case> cases = {
      {"---\ntitle: A\n\nb: [1]\n---\n# H\n", FrontMatterFormat::YAML, "title: A\n\nb: [1]\n", 4},
      {"+++\ntitle = 'A'\n+++\n", FrontMatterFormat::TOML, "title = 'A'\n", 4},
      // Line ends of every kind; the values end in "\n" alone, as code lines do.
      {"---\r\na: 1\r\n---\r\nText\r\n", FrontMatterFormat::YAML, "a: 1\n", 5},
      {"---\ra: 1\r---\rText\r", FrontMatterFormat::YAML, "a: 1\n", 4},
      {"\xEF\xBB\xBF---\na: 1\n---\n", FrontMatterFormat::YAML, "a: 1\n", 7},
      // The closing fence may end the file.
      {"---\na: 1\n---", FrontMatterFormat::YAML, "a: 1\n", 4},
      // YAML's end-of-document marker closes YAML, and stops before a later thematic break.
      {"---\na: 1\n...\n# H\n\n---\n", FrontMatterFormat::YAML, "a: 1\n", 4},
      {"+++\na = 1\n...\n+++\n", FrontMatterFormat::TOML, "a = 1\n...\n", 4},
  };
  for (const Case& c : cases) {
    Tree tree = parse(c.source, Extensions::all());
    const Node* front = tree.root()->firstChild;
    ASSERT_NE(front, nullptr) << c.source;
    ASSERT_EQ(front->kind, NodeKind::FrontMatter) << c.source;
    EXPECT_EQ(front->frontMatterFormat(), c.format) << c.source;
    // Its language names its format, so that any walker can show it as code.
    EXPECT_EQ(front->language(), c.format == FrontMatterFormat::TOML ? "toml" : "yaml");
    EXPECT_EQ(linesOf(front, c.source), c.lines) << c.source;
    EXPECT_EQ(front->lines().front().start, c.firstLine) << c.source;
  }
}

TEST(FrontMatter, TheTextAfterItParsesAsItsOwnDocument) {
  // Line numbers and containers continue correctly after the closing fence.
  const std::string source = "---\na: 1\n---\n> quote\n\n    code\n";
  Tree tree = parse(source, Extensions::all());
  EXPECT_EQ(
      childKinds(tree.root()),
      (std::vector<NodeKind>{NodeKind::FrontMatter, NodeKind::BlockQuote, NodeKind::IndentedCode}));
  EXPECT_EQ(linesOf(tree.root()->lastChild(), source), "code\n");
  // Empty front matter has no lines.
  Tree empty = parse("---\n---\n", Extensions::all());
  ASSERT_EQ(childKinds(empty.root()), std::vector<NodeKind>{NodeKind::FrontMatter});
  EXPECT_TRUE(empty.root()->firstChild->lines().empty());
  // Off without the extension: a thematic break and a setext heading.
  Tree off = parse("---\na: 1\n---\n", Extensions::gfm());
  EXPECT_EQ(childKinds(off.root()),
            (std::vector<NodeKind>{NodeKind::ThematicBreak, NodeKind::Heading}));
}

TEST(Shortcodes, BecomeLiteralStringsOfTheirEmoji) {
  const std::string source = "Go :rocket:, *:+1:*\n";
  Tree tree = parse(source, Extensions::all());
  const Node* paragraph = tree.root()->firstChild;
  std::vector<std::string> values;
  walk(paragraph, [&](const Node* n, bool entering) {
    if (entering && n->kind == NodeKind::LiteralString) values.emplace_back(n->destination());
    if (entering && n->kind == NodeKind::Text) values.push_back("text:" + linesOf(n, source));
    return true;
  });
  EXPECT_EQ(values, (std::vector<std::string>{"text:Go ", "\xF0\x9F\x9A\x80", "text:, ",
                                              "\xF0\x9F\x91\x8D"}));
  // Without the extension the colons are text, and bare addresses still link.
  Tree off = parse("Go :rocket: http://a.b/:x:/\n", Extensions::gfm());
  EXPECT_EQ(childKinds(off.root()->firstChild),
            (std::vector<NodeKind>{NodeKind::Text, NodeKind::Autolink}));
}

}  // namespace
}  // namespace pyx::md
