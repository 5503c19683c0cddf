/*
 * Checks how a language word leads to a Lexer and whether the registered lexers work. lexerFor is
 * tried with words it knows and words it must refuse; chooseLexer puts analysis of the code and
 * then plainText() behind that lookup. The last tests walk lexers() and use tokenise and lexerFor
 * on each entry. Several checks compare addresses, so a lookup has to hand out the same registered
 * object each time.
 */
#include <gtest/gtest.h>

#include "highlight/highlight.h"
#include "highlight/test_support.h"

namespace pyx::highlight {
namespace {

TEST(LexerFor, FindsLanguagesByNameAndAliasIgnoringCase) {
  struct Case {
    std::string_view word;
    std::string_view lexer;
  };
  const Case cases[] = {
      {"sh", "sh"},
      {"bash", "sh"},
      {"Shell", "sh"},
      {"console", "sh"},
      {"zsh", "zsh"},
      {"js", "javascript"},
      {"JSX", "javascript"},
      {"ts", "typescript"},
      {"tsx", "typescript"},
      {"py", "python"},
      {"Python", "python"},
      {"rb", "ruby"},
      {"rs", "rust"},
      {"go", "go"},
      {"golang", "go"},
      {"c", "c"},
      {"h", "c"},
      {"c++", "cpp"},
      {"CPP", "cpp"},
      {"hpp", "cpp"},
      {"cs", "csharp"},
      {"c#", "csharp"},
      {"java", "java"},
      {"kotlin", "kotlin"},
      {"kt", "kotlin"},
      {"php", "php"},
      {"html", "html"},
      {"xml", "xml"},
      {"svg", "xml"},
      {"css", "css"},
      {"json", "json"},
      {"yaml", "yaml"},
      {"YML", "yaml"},
      {"toml", "toml"},
      {"ini", "ini"},
      {"sql", "sql"},
      {"diff", "diff"},
      {"patch", "diff"},
      {"make", "makefile"},
      {"Makefile", "makefile"},
      {"dockerfile", "dockerfile"},
      {"Dockerfile", "dockerfile"},
      {"lua", "lua"},
      {"perl", "perl"},
      {"r", "r"},
      {"R", "r"},
      {"scala", "scala"},
      {"haskell", "haskell"},
      {"hs", "haskell"},
      {"md", "markdown"},
      {"text", "text"},
      {"plaintext", "text"},
  };
  for (const Case& c : cases) {
    const Lexer* lexer = lexerFor(c.word);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(lexer, nullptr) << c.word;
    EXPECT_EQ(lexer->name(), c.lexer) << c.word;
  }
}

TEST(LexerFor, UnknownEmptyOrOddWordsNameNoLexer) {
  // The lookup ignores case but neither trims nor cuts: "py" is found, while "py " and
  // "python3.12" are not.
  for (std::string_view word : {"", "mermaid", "klingon", "py ", " py", "python3.12", "s h"}) {
    EXPECT_EQ(lexerFor(word), nullptr) << '"' << word << '"';
  }
  EXPECT_EQ(lexerFor(std::string(1000, 'a')), nullptr);
}

TEST(LexerFor, PlainWordsGiveThePlainLexerSoAnalysisCannotOverrideThem) {
  EXPECT_EQ(lexerFor("text"), &plainText());
  // The shebang alone would give sh, as the next test shows for an unknown word; here the word is
  // found first and the analysis has no say.
  EXPECT_EQ(&chooseLexer("text", "#!/bin/sh\necho hi\n"), &plainText());
}

TEST(ChooseLexer, WordFirstThenAnalysisThenPlainText) {
  EXPECT_EQ(chooseLexer("go", "#!/bin/sh\n").name(), "go");
  EXPECT_EQ(chooseLexer("nosuchlanguage", "#!/bin/sh\n").name(), "sh");
  EXPECT_EQ(chooseLexer("", "<?xml version=\"1.0\"?>\n").name(), "xml");
  EXPECT_EQ(&chooseLexer("", "just words\n"), &plainText());
}

// Every registered definition must be found and compile, and must give back its input: a
// typo in one .lang file would otherwise only show when a reader meets that language.
TEST(Lexers, EveryDefinitionLoadsAndRoundTrips) {
  // The tail holds a two-byte and a three-byte UTF-8 character, then 0xFF and 0xFE, which no valid
  // UTF-8 contains, and a CRLF line end.
  const std::string sample =
      "#!/x\n// c /* d */ \"s\\\"q\" 'c' `t` 0x1F 3.5e2\n<a href='x'>y</a>\n"
      "key: value # c\n[section]\nname = 1\n\t{ ( [ ] ) } ; , . -> => && || \\\n\n"
      "\xC3\xA9\xE2\x82\xAC \xFF\xFE\r\n";
  for (const Lexer* lexer : lexers()) {
    auto tokens = tokenise(*lexer, sample);
    ASSERT_TRUE(tokens.has_value()) << lexer->name() << ": " << tokens.error().message;
    EXPECT_EQ(testing::joined(*tokens), sample) << lexer->name();
  }
}

TEST(Lexers, NamesAreUniqueAndEachFindsItself) {
  for (const Lexer* lexer : lexers()) {
    // Also proves uniqueness: if two lexers shared a name, lexerFor could return only one of them
    // and the other would fail here.
    EXPECT_EQ(lexerFor(lexer->name()), lexer) << lexer->name();
  }
}

}  // namespace
}  // namespace pyx::highlight
