/*
 * Checks the built-in colour styles in three layers: finding a style by name, parsing its table
 * rows into entries, and resolving a token type to its final look. entry gives what the style
 * holds for a type itself, while lookup fills the gaps from the parent types and finally from
 * Text. The colour tests pin chosen results of lookup, so they cover both the table values and the
 * inheritance.
 */
#include <gtest/gtest.h>

#include "highlight/highlight.h"
#include "highlight/style_tables.h"

namespace pyx::highlight {
namespace {

// Splits a 0xRRGGBB number into bytes. Each cast keeps only the low eight bits of the shifted
// value, so 0xcf222e gives 0xcf, 0x22 and 0x2e.
constexpr Colour rgb(std::uint32_t v) {
  return Colour{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v)};
}

TEST(Style, NamedStylesExistAndOthersDoNot) {
  for (std::string_view name : {"github", "github-dark", "monokai", "dark", "light"}) {
    const Style* style = styleNamed(name);
    ASSERT_NE(style, nullptr) << name;
    EXPECT_EQ(style->name(), name);
  }
  // Unlike language words, style names are matched with their case: "monokai" exists and "Monokai"
  // does not.
  for (std::string_view name : {"", "friendly", "Monokai", "dracula"}) {
    EXPECT_EQ(styleNamed(name), nullptr) << name;
  }
  EXPECT_EQ(fallbackStyle().name(), "github");
  // Ties the list to the five names tried above, so adding a style means extending this test too.
  EXPECT_EQ(styleNames().size(), 5u);
}

// A table row that does not parse would silently give an unstyled token class.
TEST(Style, EveryTableRowSetsSomething) {
  for (const StyleTable& table : styleTables()) {
    const Style* style = styleNamed(table.name);
    ASSERT_NE(style, nullptr);
    for (const StyleRow& row : table.rows) {
      const StyleEntry& e = style->entry(row.type);
      // Asks entry rather than lookup, because an inherited colour would hide a row that set
      // nothing.
      bool set = e.fg || e.bg || e.bold || e.italic || e.underline;
      EXPECT_TRUE(set) << table.name << " " << typeName(row.type) << " \"" << row.look << '"';
    }
    // A table may leave its background empty; only one that is given has to parse.
    if (!table.background.empty()) {
      EXPECT_TRUE(style->background().has_value()) << table.name;
    }
  }
}

TEST(Style, UnsetTypesFallBackToTheirParentsThenText) {
  const Style& github = *styleNamed("github");
  // Keyword.Reserved has no row of its own: it looks like Keyword.
  EXPECT_EQ(github.lookup(TokenType::KeywordReserved), github.lookup(TokenType::Keyword));
  // The equality above would also hold if both types had lost their colour, so the value itself is
  // pinned as well.
  EXPECT_EQ(github.lookup(TokenType::Keyword).fg, rgb(0xcf222e));
  // Name has no row: it takes Text's colour.
  EXPECT_EQ(github.lookup(TokenType::Name).fg, github.lookup(TokenType::Text).fg);
  // Generic.Strong is bold and keeps the text colour.
  TokenStyle strong = github.lookup(TokenType::GenericStrong);
  EXPECT_TRUE(strong.bold);
  EXPECT_EQ(strong.fg, rgb(0x1f2328));
  // Attributes are inherited one by one: the subheading sets colour and bold only.
  TokenStyle sub = github.lookup(TokenType::GenericSubheading);
  EXPECT_TRUE(sub.bold);
  EXPECT_FALSE(sub.italic);
}

TEST(Style, TerminalStylesHaveTheirCodeColours) {
  struct Case {
    std::string_view style;
    TokenType type;
    TokenStyle look;
  };
  // Each case gives the complete look, not just the colour. NameConstant shows both outcomes: in
  // dark it ends up with the Text colour 0xC4C4C4, in light it has 0x581290 of its own.
  const Case cases[] = {
      {"dark", TokenType::Text, {rgb(0xC4C4C4), {}, false, false, false}},
      {"dark", TokenType::Error, {rgb(0xF1F1F1), rgb(0xF05B5B), false, false, false}},
      {"dark", TokenType::Keyword, {rgb(0x00AAFF), {}, false, false, false}},
      {"dark", TokenType::NameClass, {rgb(0xF1F1F1), {}, true, false, true}},
      {"dark", TokenType::NameConstant, {rgb(0xC4C4C4), {}, false, false, false}},
      {"dark", TokenType::GenericEmph, {rgb(0xC4C4C4), {}, false, true, false}},
      {"dark", TokenType::StringEscape, {rgb(0xAFFFD7), {}, false, false, false}},
      {"light", TokenType::Text, {rgb(0x2A2A2A), {}, false, false, false}},
      {"light", TokenType::Error, {rgb(0xF1F1F1), rgb(0xFF5555), false, false, false}},
      {"light", TokenType::Name, {rgb(0x2A2A2A), {}, false, false, false}},
      {"light", TokenType::NameConstant, {rgb(0x581290), {}, false, false, false}},
      {"light", TokenType::Punctuation, {rgb(0xFA7878), {}, false, false, false}},
      {"light", TokenType::GenericSubheading, {rgb(0x777777), {}, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(styleNamed(c.style)->lookup(c.type), c.look) << c.style << " " << typeName(c.type);
  }
  EXPECT_EQ(styleNamed("dark")->background(), rgb(0x373737));
  EXPECT_EQ(styleNamed("light")->background(), rgb(0x373737));
}

TEST(Style, MonokaiLooksLikeMonokai) {
  const Style& monokai = *styleNamed("monokai");
  EXPECT_EQ(monokai.background(), rgb(0x272822));
  EXPECT_EQ(monokai.lookup(TokenType::Keyword).fg, rgb(0x66d9ef));
  // A type with a colour of its own does not take its parent's: plain Keyword is 0x66d9ef, yet the
  // namespace keywords are 0xf92672.
  EXPECT_EQ(monokai.lookup(TokenType::KeywordNamespace).fg, rgb(0xf92672));
  EXPECT_EQ(monokai.lookup(TokenType::String).fg, rgb(0xe6db74));
  EXPECT_EQ(monokai.lookup(TokenType::Comment).fg, rgb(0x75715e));
  EXPECT_EQ(monokai.lookup(TokenType::NameFunction).fg, rgb(0xa6e22e));
}

}  // namespace
}  // namespace pyx::highlight
