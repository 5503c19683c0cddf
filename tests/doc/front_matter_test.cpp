/*
 * Checks how front matter text becomes key and value entries and a title, and how a full parse
 * turns the block into part of a document. The table tests hand bare text to frontMatterEntries or
 * frontMatterTitle together with a format, while the Parse tests go through parse, where the fence
 * lines decide whether there is any front matter. Entries keep values as written and the title is
 * decoded, so the two are checked separately. Each table case streams its input, which names the
 * failing case.
 */
#include "doc/front_matter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/model.h"
#include "doc/parser.h"

namespace pyx::doc {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Reduces the entries to pairs of owned strings in the order returned, so one comparison checks
// keys, values, order and count together.
Entries entriesOf(std::string_view text, md::FrontMatterFormat format) {
  Entries out;
  for (const FrontMatterEntry& e : frontMatterEntries(text, format))
    out.emplace_back(e.key, e.value);
  return out;
}

// A comment after a scalar stays in the value, as with the date, but a value that is only a
// comment reads as empty. A block scalar loses its | or >- header, yet its lines are not folded.
// "key:value" gives no entry because no space follows the colon.
TEST(FrontMatterEntries, YAMLTopLevelKeysWithValuesAsWritten) {
  struct Case {
    std::string text;
    Entries entries;
  };
  const std::vector<Case> cases = {
      {"title: \"Hello: World\"\ndate: 2024-01-02 # released\n",
       {{"title", "\"Hello: World\""}, {"date", "2024-01-02 # released"}}},
      // The first colon followed by a space ends the key.
      {"url: https://x.org/a:b\n'quoted key': v\n\"k\" : w\n",
       {{"url", "https://x.org/a:b"}, {"quoted key", "v"}, {"k", "w"}}},
      // Nested values are their text, their shared indentation removed.
      {"author:\n  name: Ann\n  links:\n    - a\ntags:\n- one\n- two\nafter: x\n",
       {{"author", "name: Ann\nlinks:\n  - a"}, {"tags", "- one\n- two"}, {"after", "x"}}},
      {"body: |\n  line one\n\n  line two\nfold: >-\n  folded\n",
       {{"body", "line one\n\nline two"}, {"fold", "folded"}}},
      {"flow: [a,\n  b]\nempty:\nnull: # nothing\n",
       {{"flow", "[a,\nb]"}, {"empty", ""}, {"null", ""}}},
      // Comments, document markers and lines that hold no key are left out.
      {"# comment\n---\nnot a key\n- top level item\nkey:value\nk: v\n...\n", {{"k", "v"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entriesOf(c.text, md::FrontMatterFormat::YAML), c.entries) << c.text;
  }
}

// Brackets inside quotes do not count: neither [not] in the multi-line string nor "[x]" in the
// list starts a table. Once a header such as [params] is read, the keys below it belong to that
// table's value and make no entries of their own.
TEST(FrontMatterEntries, TOMLKeysAndTables) {
  struct Case {
    std::string text;
    Entries entries;
  };
  const std::vector<Case> cases = {
      {"title = \"Hugo = fast\" # c\ndraft=false\n\"a b\" = 1\n",
       {{"title", "\"Hugo = fast\" # c"}, {"draft", "false"}, {"a b", "1"}}},
      // Values over several lines keep going until their brackets or quotes close.
      {"tags = [\n  \"a\", # one\n  \"b\",\n]\ntext = \"\"\"\nx = 1\n[not]\n\"\"\"\nn = 2\n",
       {{"tags", "[\n  \"a\", # one\n  \"b\",\n]"},
        {"text", "\"\"\"\nx = 1\n[not]\n\"\"\""},
        {"n", "2"}}},
      // A table is an entry whose value is its lines.
      {"a = 1\n[params]\n  x = 1\n  list = [\n    \"[x]\",\n  ]\n[[menu]] # m\nname = \"m\"\n",
       {{"a", "1"}, {"params", "x = 1\nlist = [\n  \"[x]\",\n]"}, {"menu", "name = \"m\""}}},
      {"# only a comment\n\nno equals sign\n", {}},
      // A header that never closes names the rest of its line (it read before the line).
      {"[open\nx = 1\n", {{"open", "x = 1"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entriesOf(c.text, md::FrontMatterFormat::TOML), c.entries) << c.text;
  }
}

// Unlike an entry's value, the title is decoded: quotes and comments go, '' becomes ', and a
// folded scalar joins its lines with a space. The key must match in case and stand at the top
// level, so a table named title gives nothing.
TEST(FrontMatterTitle, TheTopLevelTitleAsText) {
  struct Case {
    std::string text;
    md::FrontMatterFormat format;
    std::string title;
  };
  constexpr auto kYAML = md::FrontMatterFormat::YAML;
  constexpr auto kTOML = md::FrontMatterFormat::TOML;
  const std::vector<Case> cases = {
      {"title: Plain words # comment\n", kYAML, "Plain words"},
      {"title: \"Say \\\"hi\\\"\" # c\n", kYAML, "Say \"hi\""},
      {"title: 'It''s here'\n", kYAML, "It's here"},
      {"title: >\n  Folded\n  title\n", kYAML, "Folded title"},
      {"author:\n  title: Nested\n", kYAML, ""},
      {"Title: Wrong case\n", kYAML, ""},
      {"title = \"TOML \\\\ title\"\n", kTOML, "TOML \\ title"},
      {"title = 'Literal \\n'\n", kTOML, "Literal \\n"},
      {"[title]\nx = 1\n", kTOML, ""},
      {"[params]\ntitle = \"In a table\"\n", kTOML, ""},
      {"title: unclosed \"quote\n", kYAML, "unclosed \"quote"},
  };
  for (const Case& c : cases) EXPECT_EQ(frontMatterTitle(c.text, c.format), c.title) << c.text;
}

TEST(Parse, AlertsAndFrontMatterBecomeBlocks) {
  const std::string src =
      "---\ntitle: From front matter\ntags:\n  - a\n---\n"
      "> [!WARNING]\n> Mind the *step*.\n>\n> ## Inside\n\n"
      "> [!NOTE] not alone\n\nShip :rocket:\n";
  const Doc doc = parse("notes/doc.md", src);
  // Fatal on a mismatch, because the lines below index all four blocks.
  ASSERT_EQ(doc.blocks.size(), 4u);

  const Block& front = doc.blocks[0];
  EXPECT_EQ(front.kind, Kind::FrontMatter);
  EXPECT_EQ(front.lang, "yaml");
  EXPECT_EQ(front.code, "title: From front matter\ntags:\n  - a\n");
  ASSERT_EQ(front.frontMatter.size(), 2u);
  EXPECT_EQ(front.frontMatter[1].key, "tags");
  EXPECT_EQ(front.frontMatter[1].value, "- a");
  EXPECT_EQ(front.line, 2);

  const Block& alert = doc.blocks[1];
  EXPECT_EQ(alert.kind, Kind::Alert);
  EXPECT_EQ(alert.alert, md::AlertType::Warning);
  // The text is a label for the alert type, not the source's spelling WARNING.
  EXPECT_EQ(alert.text, "Warning");
  ASSERT_EQ(alert.children.size(), 2u);
  EXPECT_EQ(alert.children[0].text, "Mind the step.");
  EXPECT_EQ(alert.children[0].line, 7);
  // Headings inside an alert are in neither the contents nor the title.
  EXPECT_TRUE(doc.toc.empty());

  // Words after [!NOTE] on the same line leave an ordinary quote.
  EXPECT_EQ(doc.blocks[2].kind, Kind::Quote);
  EXPECT_EQ(doc.blocks[3].text, "Ship \xF0\x9F\x9A\x80");
  EXPECT_EQ(doc.title, "From front matter");
  EXPECT_EQ(titleOf(parseMarkdown(src).root(), src), "From front matter");
}

// Front matter counts only at the very start. In the last case the first --- is a rule and the
// second underlines "title: Later" as a level-two heading, so no title results.
TEST(Parse, ALevelOneHeadingWinsOverTheFrontMatterTitle) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"---\ntitle: Front\n---\n## Two\n\n# One\n", "One"},
      {"---\ntitle: Front\n---\n## Two\n", "Front"},
      {"+++\ntitle = \"  Spaced  \"\n+++\n", "Spaced"},
      {"---\ntitle: Unclosed\n", ""},  // unclosed: a rule and a paragraph
      {"Text\n\n---\ntitle: Later\n---\n", ""},
  };
  for (const auto& [src, title] : cases) EXPECT_EQ(parse("d.md", src).title, title) << src;
}

}  // namespace
}  // namespace pyx::doc
