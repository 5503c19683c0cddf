// Each element in both styles: its texts, colours and attributes, and the layout around it.
#include "render_helpers.h"

namespace pyx::termrender {
namespace {

using testing::lines;
using testing::plain;
using testing::render;
using testing::withoutEscapes;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

TEST(Render, UnknownStyleIsAnError) {
  auto renderer = Renderer::withStyle("solarized");
  // Fatal, because the next line reads the error, which is there only when no renderer was made.
  ASSERT_FALSE(renderer.has_value());
  EXPECT_EQ(renderer.error().message, "unknown style solarized");
}

// Exact sequences of elements whose looks the two styles fix.
TEST(Render, ElementLooksInBothStyles) {
  // Each sequence begins with a reset and then states the whole look, so it doesn't depend on what
  // came before: "0;1;38;5;39" is bold in palette colour 39, and "48;5;63" adds a background. In
  // the link cases the space between text and address goes back to the colour of plain text, 252
  // in dark and 234 in light.
  struct Case {
    std::string_view markdown, style, expected;
  } cases[] = {
      {"# Intro", "dark", "\x1b[0;1;38;5;228;48;5;63m Intro \x1b[0m"},
      {"# Intro", "light", "\x1b[0;1;38;5;228;48;5;63m Intro \x1b[0m"},
      {"## Title", "dark", "\x1b[0;1;38;5;39m## Title\x1b[0m"},
      {"## Title", "light", "\x1b[0;1;38;5;27m## Title\x1b[0m"},
      {"##### Five", "dark", "\x1b[0;1;38;5;39m##### Five\x1b[0m"},
      {"###### Six", "dark", "\x1b[0;38;5;35m###### Six\x1b[0m"},
      {"###### Six", "light", "\x1b[0;38;5;27m###### Six\x1b[0m"},
      {"a `x` b", "dark", "\x1b[0;38;5;203;48;5;236m x \x1b[0;38;5;252m"},
      {"a `x` b", "light", "\x1b[0;38;5;203;48;5;254m x \x1b[0;38;5;234m"},
      {"plain", "dark", "\x1b[0;38;5;252mplain\x1b[0m"},
      {"plain", "light", "\x1b[0;38;5;234mplain\x1b[0m"},
      {"*it*", "dark", "\x1b[0;3;38;5;252mit\x1b[0m"},
      {"**bold**", "light", "\x1b[0;1;38;5;234mbold\x1b[0m"},
      {"~~gone~~", "dark", "\x1b[0;9;38;5;252mgone\x1b[0m"},
      {"---", "dark", "\x1b[0;38;5;240m--------\x1b[0m"},
      {"---", "light", "\x1b[0;38;5;249m--------\x1b[0m"},
      {"[go](https://x.org)", "dark",
       "\x1b[0;1;38;5;35mgo\x1b[0;38;5;252m \x1b[0;4;38;5;30mhttps://x.org\x1b[0m"},
      {"[go](https://x.org)", "light",
       "\x1b[0;1;38;5;29mgo\x1b[0;38;5;234m \x1b[0;4;38;5;36mhttps://x.org\x1b[0m"},
      {"![logo](https://x.org/l.png)", "dark",
       "\x1b[0;38;5;243mImage: logo →\x1b[0;38;5;252m \x1b[0;4;38;5;212mhttps://x.org/l.png"},
      {"![logo](https://x.org/l.png)", "light",
       "\x1b[0;38;5;243mImage: logo →\x1b[0;38;5;234m \x1b[0;4;38;5;205mhttps://x.org/l.png"},
      // Nested looks inherit: a link inside a heading keeps the heading's boldness.
      {"## [a](b.md)", "dark", "\x1b[0;1;4;38;5;30mb.md"},
  };
  for (const Case& c : cases) {
    // Looked for as a part of the output, so the margin and the lines around the element don't
    // matter here; DocumentFrameAndMargin checks those.
    const std::string out = render(c.markdown, c.style);
    EXPECT_TRUE(contains(out, c.expected)) << c.markdown << " / " << c.style << "\n" << out;
  }
}

// A document opens with an empty line, closes with another, and has a margin of two columns. The
// top heading is three columns in because its coloured box has a space of its own on either side.
// An empty document keeps both newlines but gets no margin.
TEST(Render, DocumentFrameAndMargin) {
  EXPECT_EQ(plain("Hello *there*"), "\n  Hello there\n\n");
  EXPECT_EQ(plain("# Intro\n\ntext"), "\n   Intro \n\n  text\n\n");
  EXPECT_EQ(plain(""), "\n\n");
}

TEST(Render, BlockTextsWithColourOff) {
  // Whole outputs, compared exactly. Markers are padded to the widest number in the list, so "9."
  // moves one column right when "10." follows. The blank line between quoted blocks keeps its bar.
  // A link whose text equals its address shows it once. A br tag breaks the line in either case
  // and form, while other tags stay as text. Alt text is flattened: the picture nested in it gives
  // its "d" and loses its address.
  struct Case {
    std::string_view markdown, expected;
  } cases[] = {
      {"3. a\n4. b\n5. c", "\n  3. a\n  4. b\n  5. c\n\n"},
      {"- a\n- b", "\n  • a\n  • b\n\n"},
      {"- [x] done\n- [ ] todo", "\n  [✓] done\n  [ ] todo\n\n"},
      {"1. [x] done", "\n  1. [✓] done\n\n"},
      {"- a\n\n- b", "\n  • a\n\n  • b\n\n"},  // loose
      {"- a\n  - b\n    - c", "\n  • a\n    • b\n      • c\n\n"},
      {"9. a\n10. b", "\n   9. a\n  10. b\n\n"},  // numbers line up
      {"> one\n>\n> two", "\n  │ one\n  │\n  │ two\n\n"},
      {"> a\n>> b", "\n  │ a\n  │\n  │ │ b\n\n"},
      {"a\n\n---\n\nb", "\n  a\n\n  --------\n\n  b\n\n"},
      {"Term\n: Meaning", "\n  Term\n  🠶 Meaning\n\n"},
      {"    code\n", "\n    code\n\n"},
      {"a\\\nb", "\n  a\n  b\n\n"},
      {"a\nb", "\n  a b\n\n"},
      {"&amp; \\*x\\* &copy;", "\n  & *x* ©\n\n"},
      {"<https://x.org>", "\n  https://x.org\n\n"},
      {"[https://x.org](https://x.org)", "\n  https://x.org\n\n"},
      {"<div>\n  html\n</div>", "\n  <div>\n    html\n  </div>\n\n"},
      {"a <b>b</b> c<br>d<BR />e", "\n  a <b>b</b> c\n  d\n  e\n\n"},
      {"-\n- b", "\n  •\n  • b\n\n"},  // an empty item keeps its marker
      {"![a *b* `c` ![d](x)](y)", "\n  Image: a b c d → y\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain(c.markdown), c.expected) << c.markdown;
}

// In 18 columns "  • alpha beta" takes 14, and " gamma" would make it 20, so the word moves down.
// The next line starts under the text, not under the bullet, and in a quote it repeats the bar.
TEST(Render, ListItemsWrapUnderTheirText) {
  EXPECT_EQ(plain("- alpha beta gamma delta", 18), "\n  • alpha beta\n    gamma delta\n\n");
  EXPECT_EQ(plain("> alpha beta gamma delta", 18), "\n  │ alpha beta\n  │ gamma delta\n\n");
}

// Only relative paths are joined to the base, with a leading "./" dropped. Absolute paths,
// fragments and targets with a scheme stay as written.
TEST(Render, RelativeTargetsJoinTheBase) {
  struct Case {
    std::string_view markdown, shown;
  } cases[] = {
      {"![a](img/a.png)", "Image: a → /d/img/a.png"},
      {"![a](./img/a.png)", "Image: a → /d/img/a.png"},
      {"[n](notes.md)", "n /d/notes.md"},
      {"[n](/abs/x.md)", "n /abs/x.md"},
      {"[n](https://x.org/a)", "n https://x.org/a"},
      {"[n](#part)", "n #part"},
      {"[n](mailto:a@b.c)", "n mailto:a@b.c"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(contains(plain(c.markdown, 80, "/d"), c.shown)) << c.markdown;
  }
  // Without a base the relative target is shown unchanged.
  EXPECT_TRUE(contains(plain("![a](img/a.png)"), "Image: a → img/a.png"));
}

// A column is as wide as its longest cell plus a space on each side: "long cell" gives 9 + 2 = 11
// and "22" gives 2 + 2 = 4. No body row wraps, so the only inner rule is the one under the header.
TEST(Render, TablesHaveBordersAndAlignment) {
  const std::string out = plain("| a | b |\n|:--|--:|\n| long cell | 1 |\n| x | 22 |");
  EXPECT_EQ(out,
            "\n"
            "  ┌───────────┬────┐\n"
            "  │ a         │  b │\n"
            "  ├───────────┼────┤\n"
            "  │ long cell │  1 │\n"
            "  │ x         │ 22 │\n"
            "  └───────────┴────┘\n"
            "\n");
}

// The first column keeps the four letters of "name", which leaves nine for the second.
// "description" has eleven letters and is cut after the ninth, while "a fast reader" breaks at a
// space. With the margin the table takes 22 of the 24 columns.
TEST(Render, NarrowTablesWrapCells) {
  const std::string out = plain("| name | description |\n|---|---|\n| pyx | a fast reader |", 24);
  EXPECT_EQ(out,
            "\n"
            "  ┌──────┬───────────┐\n"
            "  │ name │ descripti │\n"
            "  │      │ on        │\n"
            "  ├──────┼───────────┤\n"
            "  │ pyx  │ a fast    │\n"
            "  │      │ reader    │\n"
            "  └──────┴───────────┘\n"
            "\n");
}

// Code in a cell brings a space of its own on each side, so "/srv/www" needs 8 + 2 = 10 columns
// and sets the width of the DIRECTORY column, whose header needs only 9. The prose column is left
// with 18.
TEST(Render, TableColumnsKeepTheirWordsAndRowsThatWrapAreRuledApart) {
  const std::string table =
      "| Option | DIRECTORY | Meaning |\n|---|---|---|\n"
      "| `-C` | `/srv/www` | Change to this directory before doing anything else at all. |\n"
      "| `-v` | `.` | Verbose. |\n";
  // Short identifiers stay whole; the prose column takes what is left and wraps.
  EXPECT_EQ(plain(table, 48),
            "\n"
            "  ┌────────┬────────────┬────────────────────┐\n"
            "  │ Option │ DIRECTORY  │ Meaning            │\n"
            "  ├────────┼────────────┼────────────────────┤\n"
            "  │  -C    │  /srv/www  │ Change to this     │\n"
            "  │        │            │ directory before   │\n"
            "  │        │            │ doing anything     │\n"
            "  │        │            │ else at all.       │\n"
            "  ├────────┼────────────┼────────────────────┤\n"
            "  │  -v    │  .         │ Verbose.           │\n"
            "  └────────┴────────────┴────────────────────┘\n"
            "\n");
  // With room for all of it, no row wraps and none is ruled off.
  const std::string wide = plain(table, 120);
  // One newline opens the document, six end the two borders, the header, its rule and the two
  // rows, and one makes the closing blank line.
  EXPECT_EQ(std::count(wide.begin(), wide.end(), '\n'), 8) << wide;
  // Only inner rules start with this character, so a second one would be a rule between the rows.
  EXPECT_EQ(wide.find("├", wide.find("├") + 1), std::string::npos) << wide;
  // Wide characters are words of their own: a Chinese column still wraps.
  const std::string cjk =
      plain("| 名前 | 説明 |\n|---|---|\n| pyx | 速いマークダウンの読み手です |\n", 24);
  // The column has nine columns for text, but a fifth wide character would need ten, so each line
  // holds four and one more blank.
  EXPECT_NE(cjk.find("│ pyx  │ 速いマー  │\n  │      │ クダウン  │"), std::string::npos) << cjk;
}

TEST(Render, CodeBlocksAreHighlighted) {
  const std::string source = "```go\nfunc main() {\n\treturn\n}\n```";
  const std::string out = render(source, "dark");
  // "func" is a keyword: #00AAFF, nearest palette index 39, on the #373737 background (237).
  EXPECT_TRUE(contains(out, "\x1b[0;38;5;39;48;5;237mfunc")) << out;
  // The same two colours written out in decimal: 0xAA is 170, 0xFF is 255 and 0x37 is 55.
  const std::string trueColour = render(source, "dark", 80, ColourMode::TrueColour);
  EXPECT_TRUE(contains(trueColour, "38;2;0;170;255;48;2;55;55;55mfunc")) << trueColour;
  // The light style's code sits on a light background; its keyword blue is darkened to read on it.
  const std::string light = render(source, "light", 80, ColourMode::TrueColour);
  // The match starts at the background, which leaves the exact shade of the keyword open.
  EXPECT_TRUE(contains(light, ";48;2;228;228;228mfunc")) << light;
  // Tabs become spaces to the next stop of four; the block sits in its margin.
  EXPECT_EQ(plain(source), "\n    func main() {\n        return\n    }\n\n");
}

TEST(Render, DocumentControlCharactersNeverReachTheTerminal) {
  // Control characters are put into each kind of element, since each brings its text to the output
  // in its own way. Some are written as character references, which turn into controls only when
  // the document is parsed, so filtering the source beforehand would miss them. The literal is
  // split after \x9B because the digits "31" would otherwise be read as part of the hex escape.
  const std::string source =
      "# T\x1b]0;owned\x07\n\n"
      "para \x1b[2J x\x7f \xC2\x9B"
      "31m &#27;[5m\n\n"
      "`span \x1b[1m`\n\n"
      "```\ncode \x1b[31m red\n```\n\n"
      "[link](http://x/\x1b[0m)\n\n"
      "| h\x1b[7m |\n|---|\n| c\x1b(0 |\n\n"
      "<div>\x1b[5m</div>\n\n"
      "rev \u202Eabc &#x2067;x &#8238;\n\n"
      "```\nrev \u2066code\n```\n";
  for (ColourMode mode : {ColourMode::None, ColourMode::Palette256, ColourMode::TrueColour}) {
    const std::string out = render(source, "dark", 80, mode);
    // The only escape sequences left are the renderer's own.
    EXPECT_EQ(withoutEscapes(out).find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\x7f'), std::string::npos);
  }
  // With colour off the renderer adds no sequences that could come between the pieces. The
  // two-byte control U+009B is shown like ESC followed by "[", and U+202E looks the same whether
  // it came raw or as the reference 8238.
  const std::string shown = plain(source);
  for (std::string_view part :
       {"para ␛[2J x␡ ␛[31m ␛[5m", "code ␛[31m red", "␛]0;owned␇", "span ␛[1m", "c␛(0",
        "<div>␛[5m</div>", "rev <U+202E>abc <U+2067>x <U+202E>", "rev <U+2066>code"}) {
    EXPECT_TRUE(contains(shown, part)) << part << "\n" << shown;
  }
}

// Colour may change only the escapes: stripping them from the coloured output has to give the
// plain one byte for byte, so spacing and wrapping can't depend on the mode.
TEST(Render, ColourOffHasNoEscapes) {
  const std::string source =
      "# A\n\n## B\n\n*i* **b** ~~s~~ `c` [l](u) ![i](p)\n\n- x\n\n> q\n\n```py\nx = 1\n```\n\n"
      "| t |\n|---|\n| c |\n\n---\n";
  const std::string out = plain(source);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(withoutEscapes(render(source)), out);
}

}  // namespace
}  // namespace pyx::termrender
