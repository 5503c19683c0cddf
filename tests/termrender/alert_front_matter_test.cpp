// Alerts drawn as a coloured bar under a title line, and front matter as a dimmed table of its
// top-level keys above the document.
#include "render_helpers.h"
#include "termrender/colour.h"
#include "termrender/style.h"

namespace pyx::termrender {
namespace {

using testing::lines;
using testing::plain;
using testing::render;
using testing::withoutEscapes;

TEST(Alert, EachKindHasItsSymbolTitleAndBar) {
  struct Case {
    std::string_view marker, title;
  };
  const Case cases[] = {{"NOTE", "ℹ Note"},
                        {"tip", "💡 Tip"},
                        {"Important", "❗ Important"},
                        {"WARNING", "⚠ Warning"},
                        {"CAUTION", "⛔ Caution"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    const std::string md = "> [!" + std::string(c.marker) + "]\n> Body text here.\n";
    const std::vector<std::string> shown = lines(plain(md));
    ASSERT_GE(shown.size(), 3U);
    EXPECT_EQ(shown[1], "  ┃ " + std::string(c.title));
    EXPECT_EQ(shown[2], "  ┃ Body text here.");
  }
}

TEST(Alert, WrappedLinesAndNestedBlocksKeepTheBar) {
  const std::string md = "> [!TIP]\n> one two three four five six\n>\n> - item\n";
  const std::vector<std::string> shown = lines(plain(md, 20));
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i].empty()) continue;
    EXPECT_TRUE(shown[i].starts_with("  ┃")) << shown[i];
  }
  EXPECT_NE(plain(md, 20).find("item"), std::string::npos);
}

TEST(Alert, NearMissesStayQuotes) {
  // A marker followed by text on its line is a quote as written.
  EXPECT_NE(plain("> [!NOTE] text\n").find("│ [!NOTE] text"), std::string::npos);
  EXPECT_EQ(plain("> [!NOTE] text\n").find("┃"), std::string::npos);
}

TEST(Alert, ColoursKeepContrastInBothStylesAndColourModes) {
  for (const std::string_view name : {"dark", "light"}) {
    const Style* style = styleNamed(name);
    ASSERT_NE(style, nullptr);
    for (std::size_t kind = 0; kind < kAlertKinds; ++kind) {
      for (const ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256}) {
        const std::uint32_t shown = shownRGB(style->alert(kind).colour, mode, 0);
        EXPECT_GE(contrastRatio(shown, style->background), kAlertContrast)
            << name << " kind " << kind << " rgb " << std::hex << shown;
      }
    }
  }
}

TEST(Alert, BarAndTitleAreInTheKindsColour) {
  const std::string dark = render("> [!CAUTION]\n> x\n", "dark", 80, ColourMode::TrueColour);
  // F85149, the dark style's caution colour, on the bar and the bold title.
  EXPECT_NE(dark.find("38;2;248;81;73m┃"), std::string::npos) << dark;
  EXPECT_NE(dark.find("1;38;2;248;81;73m⛔ Caution"), std::string::npos) << dark;
}

TEST(FrontMatter, TopLevelKeysInATableAboveTheDocument) {
  const std::string md =
      "---\ntitle: A page\ntags: [a, b]\nauthor:\n  name: Ada\n---\n\n# Heading\n";
  const std::vector<std::string> shown = lines(plain(md));
  ASSERT_GE(shown.size(), 6U);
  EXPECT_EQ(shown[1], "  title   A page");
  EXPECT_EQ(shown[2], "  tags    [a, b]");
  EXPECT_EQ(shown[3], "  author  name: Ada");
  // No setext heading or rule made of the metadata.
  EXPECT_EQ(plain(md).find("───"), std::string::npos);
}

TEST(FrontMatter, TomlLongKeysAndValuesThatWrap) {
  const std::string md =
      "+++\nt = \"x\"\nan_extremely_long_key_name = \"value words that wrap here\"\n+++\n";
  const std::vector<std::string> shown = lines(plain(md, 30));
  ASSERT_GE(shown.size(), 4U);
  // The keys' column stays within a third of the width; a longer key takes a line of its own.
  EXPECT_TRUE(shown[1].starts_with("  t ") && shown[1].ends_with("\"x\"")) << shown[1];
  EXPECT_LE(shown[1].find('"'), 2U + 10U + 2U);
  EXPECT_EQ(shown[2], "  an_extremely_long_key_name");
  for (std::size_t i = 3; i < shown.size(); ++i) {
    if (!shown[i].empty()) {
      EXPECT_TRUE(shown[i].starts_with("      ")) << shown[i];
    }
  }
}

TEST(FrontMatter, IsDimmedAndItsControlsMadeVisible) {
  const std::string md = "---\nkey: a\x1b[31mred\n---\n";
  const std::string dark = render(md);
  EXPECT_NE(dark.find("38;5;244m"), std::string::npos);
  EXPECT_EQ(withoutEscapes(dark).find('\x1b'), std::string::npos);
  EXPECT_EQ(dark.find("\x1b[31m"), std::string::npos);
}

}  // namespace
}  // namespace pyx::termrender
