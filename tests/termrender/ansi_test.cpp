// Terminal text around the renderer: style choice, footnote pre-pass, colour removal and the
// split into screen lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "termrender/ansi.h"
#include "termtext/escape.h"

namespace pyx::termrender {
namespace {

// Sets an environment variable for one scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LightBackground, ReadsTheLastFieldOfCOLORFGBG) {
  struct Case {
    const char* value;
    bool light;
  } cases[] = {
      {nullptr, false},     {"", false},   {"0;15", true},  {"0;default;15", true}, {"15;0", false},
      {"0;default", false}, {"0;7", true}, {"0; 7 ", true}, {"7x", false},          {"0;8", false},
  };
  for (const Case& c : cases) {
    ScopedEnv env("COLORFGBG", c.value);
    EXPECT_EQ(lightBackground(), c.light) << (c.value ? c.value : "(unset)");
  }
}

TEST(StyleName, ThemeBackgroundAndColour) {
  ScopedEnv env("COLORFGBG", "0;15");
  EXPECT_EQ(styleName("dark", true), "dark");
  EXPECT_EQ(styleName("light", true), "light");
  EXPECT_EQ(styleName("auto", true), "light");
  EXPECT_EQ(styleName("bogus", true), "light");
  EXPECT_EQ(styleName("light", false), "dark");
  ScopedEnv dark("COLORFGBG", "15;0");
  EXPECT_EQ(styleName("auto", true), "dark");
}

TEST(Preprocess, ReferencesAndDefinitions) {
  const std::string out = preprocess(
      "See a[^a] and b[^b], a again[^a].\n"
      "\n"
      "[^a]: First note.\n"
      "[^b]:   Second\n"
      "    continued here\n"
      "after\n");
  EXPECT_EQ(out,
            "See a[1] and b[2], a again[1].\n"
            "\n"
            "after\n"
            "\n"
            "---\n\n**Footnotes**\n\n"
            "1. First note.\n"
            "2. Second continued here\n");
}

TEST(Preprocess, NumbersAndListsNotesByFirstReference) {
  // b is referenced first, so it is note 1 and heads the list whatever the definition order;
  // a note nobody refers to comes last, and an undefined reference stays as written.
  EXPECT_EQ(preprocess("First[^b] then[^a], missing[^z], b again[^b].\n\n"
                       "[^a]: Note a.\n[^c]: Unused.\n[^b]: Note b.\n"),
            "First[1] then[2], missing[^z], b again[1].\n"
            "\n---\n\n**Footnotes**\n\n"
            "1. Note b.\n2. Note a.\n3. Unused.\n");
}

TEST(Preprocess, LeavesCodeAndIndentedDefinitionsAlone) {
  // Undefined references stay literal; with no definition nothing is appended.
  EXPECT_EQ(preprocess("x[^nope] y[^other] z[^nope]"), "x[^nope] y[^other] z[^nope]");
  EXPECT_EQ(preprocess("```\n[^a]: in fence [^a]\n```\n [^b]: indented\n"),
            "```\n[^a]: in fence [^a]\n```\n [^b]: indented\n");
  // Code is whatever the parser calls code: spans, indented blocks, a fence to its real end.
  EXPECT_EQ(preprocess("`[^x]` and ``a [^x] b`` but [^x]\n\n    [^x] code\n\n[^x]: n\n"),
            "`[^x]` and ``a [^x] b`` but [1]\n\n    [^x] code\n\n---\n\n**Footnotes**\n\n1. n\n");
  EXPECT_EQ(preprocess("```\n~~~\n[^a]\n"), "```\n~~~\n[^a]\n");
  // A definition text is not searched for references; CR stays part of a line.
  EXPECT_EQ(preprocess("t[^x]\r\n[^x]: see [^y]\r\n"),
            "t[1]\r\n\n---\n\n**Footnotes**\n\n1. see [^y]\n");
}

TEST(Lines, SplitsScreenLines) {
  using L = std::vector<std::string>;
  EXPECT_EQ(lines("a\r\nb\n"), (L{"a", "b"}));
  EXPECT_EQ(lines("a\n\n"), (L{"a", ""}));
  EXPECT_EQ(lines(""), L{});
  EXPECT_EQ(lines("\n"), L{});
  EXPECT_EQ(lines("x\n\ny"), (L{"x", "", "y"}));
}

TEST(ANSI, ColourOffIsPlainDarkLayout) {
  const std::string source =
      "## Title\n\n- one\n- two\n\n> quoted\n\n![logo](img/a.png)\n\n`code`\n";
  const std::string plain = ansi(source, 80, "light", false, "/d");
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_NE(plain.find("## Title"), std::string::npos);
  EXPECT_NE(plain.find("• one"), std::string::npos);
  EXPECT_NE(plain.find("│ quoted"), std::string::npos);
  EXPECT_NE(plain.find("Image: logo → /d/img/a.png"), std::string::npos);

  const std::string coloured = ansi(source, 80, "dark", true, "/d");
  EXPECT_NE(coloured.find('\x1b'), std::string::npos);
  EXPECT_EQ(termtext::stripEscapes(coloured), plain);
}

TEST(ANSI, ThemeChoosesTheStyle) {
  ScopedEnv colorterm("COLORTERM", nullptr);
  ScopedEnv fgbg("COLORFGBG", "0;15");
  const std::string heading = "## H\n";
  const std::string light = ansi(heading, 80, "auto", true, "");
  const std::string dark = ansi(heading, 80, "dark", true, "");
  EXPECT_NE(light.find("38;5;27m"), std::string::npos);
  EXPECT_NE(dark.find("38;5;39m"), std::string::npos);
}

TEST(ANSI, TrueColourFromCOLORTERM) {
  const std::string code = "```go\nfunc main() {}\n```\n";
  {
    ScopedEnv colorterm("COLORTERM", "truecolor");
    const std::string out = ansi(code, 80, "dark", true, "");
    EXPECT_NE(out.find("48;2;55;55;55"), std::string::npos);  // code background #373737
  }
  {
    ScopedEnv colorterm("COLORTERM", nullptr);
    const std::string out = ansi(code, 80, "dark", true, "");
    EXPECT_EQ(out.find(";2;"), std::string::npos);
    EXPECT_NE(out.find("48;5;237"), std::string::npos);
  }
}

TEST(ANSI, FootnotesEndTheDocument) {
  const std::string out = ansi("Claim[^1].\n\n[^1]: Source.\n", 80, "dark", false, "");
  EXPECT_NE(out.find("Claim[1]."), std::string::npos);
  EXPECT_NE(out.find("--------"), std::string::npos);
  EXPECT_NE(out.find("Footnotes"), std::string::npos);
  EXPECT_NE(out.find("1. Source."), std::string::npos);
}

// Blocks of every kind next to each other, footnotes included: what a piece-by-piece rendering
// must join into the same text as a whole one.
constexpr std::string_view kMixed =
    "# Title\n\nPara[^n] with *em*\nand `code`.\n\n"
    "- tight\n- list\n  1. nested\n\n"
    "> quote\n>\n> - in quote\n\n"
    "```py\nx = 1\n```\n\n"
    "| a | b |\n|---|--:|\n| 1 | 2 |\n\n"
    "Term\n: description\n\n---\n\n"
    "1. loose\n\n2. items\n\n"
    "[^n]: The note.\n";

TEST(AnsiRendering, PiecesJoinIntoTheWholeText) {
  for (const bool colour : {true, false}) {
    for (const std::string_view source : {kMixed, std::string_view("one paragraph"),
                                          std::string_view(""), std::string_view("\n\n")}) {
      const Document document(source);
      AnsiRendering rendering(document, 40, "dark", colour, "/d");
      std::string joined;
      int pieces = 0;
      double progress = rendering.progress();
      EXPECT_EQ(progress, source.empty() ? 1.0 : 0.0);
      while (rendering.next(joined)) {
        ++pieces;
        EXPECT_GE(rendering.progress(), progress);
        progress = rendering.progress();
      }
      EXPECT_EQ(progress, 1.0);
      EXPECT_FALSE(rendering.next(joined));  // stays finished
      EXPECT_EQ(joined, ansi(source, 40, "dark", colour, "/d")) << source;
      // One piece per top-level block (nine, then the rule, the heading and the list of the
      // footnotes); an empty document still has its frame.
      if (source == kMixed) {
        EXPECT_EQ(pieces, 12);
      } else {
        EXPECT_EQ(pieces, 1);
      }
    }
  }
}

TEST(AnsiRendering, DocumentKeepsTheSourceUnlessFootnotesChangeIt) {
  const std::string plain = "# A\n\n`[^x]` in code\n";
  const Document unchanged(plain);
  EXPECT_EQ(unchanged.text().data(), plain.data());  // neither copied nor parsed twice

  auto shared = std::make_shared<const std::string>(kMixed);
  const Document rewritten(shared);
  EXPECT_EQ(rewritten.text(), preprocess(kMixed));
  EXPECT_NE(rewritten.text().find("Para[1]"), std::string_view::npos);
}

TEST(WriteAnsi, WritesTheWholeTextInPiecesAndStopsAtAnError) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "Paragraph " + std::to_string(i) + " of text.\n\n";
  std::string written;
  int writes = 0;
  auto result = writeAnsi(source, 80, "dark", true, "", [&](std::string_view piece) {
    written += piece;
    ++writes;
    return sys::Result<void>();
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(written, ansi(source, 80, "dark", true, ""));
  EXPECT_GT(writes, 1);
  EXPECT_LT(writes, 20);  // pieces are gathered, not written a block at a time

  writes = 0;
  result = writeAnsi(source, 80, "dark", true, "", [&](std::string_view) {
    ++writes;
    return sys::Result<void>(sys::fail("write stdout: broken pipe"));
  });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, "write stdout: broken pipe");
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace pyx::termrender
