/*
 * Checks tokenise, which cuts source text into typed tokens. One group of tests demands that the
 * joined token texts equal the input byte for byte, for awkward inputs and for random ones. The
 * other group looks up a token by its exact text with typeOf and checks its type; as neighbours of
 * one type are merged, the text asked for must be the whole merged run. The last tests build a
 * Lexer directly from a definition file to reach the failure cases.
 */
#include <gtest/gtest.h>

#include <random>

#include "highlight/highlight.h"
#include "highlight/test_support.h"

namespace pyx::highlight {
namespace {

using namespace std::literals;
using testing::dump;
using testing::joined;
using testing::tokensOf;
using testing::typeOf;

TEST(Tokenise, ConcatenatedTokensGiveBackTheInput) {
  // The input with a NUL needs its sv suffix: converted from a plain literal, the view would end
  // at the NUL and hold one byte instead of four.
  const std::string_view inputs[] = {
      "",
      "\n",
      "\n\n\n",
      "int x = 1;",                               // no final line end
      "int x = 1;\r\nchar* s = \"a\\\"b\";\r\n",  // CRLF
      "/* unterminated comment\nstill\n",
      "\"unterminated string\n",
      "a\0b\n"sv,  // NUL byte
      "\xFF\xFE\x80 invalid UTF-8 \xC3\n",
      "\t\v\f mixed blanks \t\n",
  };
  for (std::string_view language : {"c", "python", "yaml", "html", "text"}) {
    for (std::string_view input : inputs) {
      auto tokens = tokensOf(language, input);
      EXPECT_EQ(joined(tokens), input) << language << ": " << dump(tokens);
    }
  }
}

// Soup of the characters and words that open and close constructs, in every language: the
// scan must always give back its input, whatever states the soup leaves open or closes twice.
TEST(Tokenise, RandomSyntaxSoupRoundTripsInEveryLanguage) {
  // Drawn byte by byte, so the two bytes of the accented letter are often separated and the soup
  // contains broken UTF-8 as well as the stray 0xFF.
  const std::string_view alphabet = "abz09 \t\n\r\"'`\\/*#<>&;:=-+{}[]()!?.,@$%^|~_\xc3\xa9\xff";
  const std::string_view pieces[] = {
      "if ",     "class ", "def ", "<div ", "</",    "/*",   "*/",       "//",
      "\"\"\"",  "'''",    "<!--", "-->",   "<?php", "?>",   "${",       "r#\"",
      "\"#",     "@@ ",    "--- ", "key: ", "[a]\n", " = ",  "<script>", "</script>",
      "<<EOF\n", "EOF\n",  "%{",   "%}",    "\\\n",  "```\n"};
  // One generator serves all lexers in turn, so the soup a lexer gets depends on its place in
  // lexers(); adding one in the middle changes the input of those after it.
  std::mt19937 random(20240601);  // fixed: a failure must be repeatable
  for (const Lexer* lexer : lexers()) {
    for (int round = 0; round < 20; ++round) {
      std::string code;
      // The length is drawn once, from 0 to 199 pieces, so empty input can occur too.
      for (std::size_t n = random() % 200; n > 0; --n) {
        // About one draw in four takes a whole construct, which single characters would rarely
        // spell by chance.
        if (random() % 4 == 0) {
          code += pieces[random() % std::size(pieces)];
        } else {
          code += alphabet[random() % alphabet.size()];
        }
      }
      auto tokens = tokenise(*lexer, code);
      ASSERT_TRUE(tokens.has_value()) << lexer->name();
      ASSERT_EQ(joined(*tokens), code) << lexer->name();
    }
  }
}

TEST(Tokenise, EmptyInputGivesNoTokens) {
  // tokensOf also returns an empty list when something goes wrong, but it has then already
  // recorded a failure, so an error cannot pass as success here.
  EXPECT_TRUE(tokensOf("c", "").empty());
  EXPECT_TRUE(tokensOf("text", "").empty());
}

TEST(Tokenise, AdjacentTokensOfOneTypeAreMerged) {
  auto tokens = tokensOf("python", "x = 1\n\n\n# a\n# b\nimport os, sys\n");
  // Counting from 1 and looking back keeps the loop valid for an empty list, where size() - 1
  // would wrap around.
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    EXPECT_NE(tokens[i - 1].type, tokens[i].type) << dump(tokens);
  }
  for (const Token& token : tokens) EXPECT_FALSE(token.text.empty());
}

TEST(Tokenise, PlainTextIsOneToken) {
  auto tokens = tokenise(plainText(), "a < b\nc\n");
  ASSERT_TRUE(tokens.has_value());
  // Must stop the test on a mismatch, since the next line indexes the first token.
  ASSERT_EQ(tokens->size(), 1u);
  EXPECT_EQ((*tokens)[0], (Token{TokenType::Text, "a < b\nc\n"}));
}

TEST(Tokenise, CTokensHaveTheirTypes) {
  auto tokens = tokensOf("c",
                         "#include <stdio.h>\n"
                         "int main(void) { // hi\n"
                         "  return printf(\"%d\\n\", 42);\n"
                         "}\n");
  // typeOf finds nothing unless a token has exactly this text, so a wrong split fails here just as
  // a wrong type does.
  EXPECT_EQ(typeOf(tokens, "#include"), TokenType::CommentPreproc) << dump(tokens);
  EXPECT_EQ(typeOf(tokens, "int"), TokenType::KeywordType);
  EXPECT_EQ(typeOf(tokens, "main"), TokenType::NameFunction);
  EXPECT_EQ(typeOf(tokens, "// hi"), TokenType::Comment);
  EXPECT_EQ(typeOf(tokens, "return"), TokenType::Keyword);
  // The text is a backslash and an n, not a line end: the escape has to be a token apart from the
  // string around it.
  EXPECT_EQ(typeOf(tokens, "\\n"), TokenType::StringEscape);
  EXPECT_EQ(typeOf(tokens, "42"), TokenType::Number);
}

TEST(Tokenise, BracketsArePunctuationAndOperatorsStayOperators) {
  auto tokens = tokensOf("c", "a(b[1]);\nx += y;\n");
  EXPECT_EQ(typeOf(tokens, "("), TokenType::Punctuation) << dump(tokens);
  // Three neighbouring punctuation characters merge into one token; asking for "]" alone would
  // find nothing.
  EXPECT_EQ(typeOf(tokens, "]);"), TokenType::Punctuation);
  EXPECT_EQ(typeOf(tokens, "+="), TokenType::Operator);
}

TEST(Tokenise, AMultiLineCommentKeepsItsLineEnds) {
  auto tokens = tokensOf("c", "/* one\n   two */ x\n");
  ASSERT_FALSE(tokens.empty());
  // The line end belongs to the comment token, while the blank after the closing mark does not.
  EXPECT_EQ(tokens[0], (Token{TokenType::Comment, "/* one\n   two */"})) << dump(tokens);
}

TEST(Tokenise, LinksAndDocTagsInsideCommentsStayComment) {
  auto tokens = tokensOf("c", "/** see http://example.com/x @param TODO: fix */\n");
  EXPECT_EQ(typeOf(tokens, "TODO:"), TokenType::CommentSpecial) << dump(tokens);
  // Every piece except the marker and the final line end must be Comment, so neither the link nor
  // @param may show up with a type of its own.
  for (const Token& token : tokens) {
    if (token.text != "TODO:" && token.text != "\n") {
      EXPECT_EQ(token.type, TokenType::Comment) << dump(tokens);
    }
  }
}

TEST(Tokenise, LanguagesGiveSharedElementsTheirOwnMeaning) {
  auto python = tokensOf("python", "import os\nfrom a import b\n");
  EXPECT_EQ(typeOf(python, "import"), TokenType::KeywordNamespace) << dump(python);

  auto html = tokensOf("html", "<p class=\"x\">a &amp; b</p>\n<script>var x;</script>\n");
  // An opening tag's token ends before the blank, leaving the attribute to tokens of its own; the
  // closing tag below is one token including its bracket.
  EXPECT_EQ(typeOf(html, "<p"), TokenType::NameTag) << dump(html);
  EXPECT_EQ(typeOf(html, "class"), TokenType::NameAttribute);
  EXPECT_EQ(typeOf(html, "\"x\""), TokenType::String);
  EXPECT_EQ(typeOf(html, "</p>"), TokenType::NameTag);
  EXPECT_EQ(typeOf(html, "var"), TokenType::Keyword);  // script keywords are not tags

  auto xml = tokensOf("xml", "<?xml version=\"1.0\"?>\n<a b='c'/>\n");
  EXPECT_EQ(typeOf(xml, "<a"), TokenType::NameTag) << dump(xml);
  EXPECT_EQ(typeOf(xml, "b"), TokenType::NameAttribute);
}

// A match is judged with the text in front of it in view: "64" in "lib64" and "509" in
// "-x509" are parts of words, not numbers.
TEST(Tokenise, NumbersInsideWordsAreNotNumbers) {
  auto tokens = tokensOf("sh", "export P=/usr/lib64/x\nopenssl req -x509 -days 365\n");
  // No token may consist of just these digits; they have to stay inside a longer one. 365 follows
  // a blank and does count as a number.
  EXPECT_EQ(typeOf(tokens, "64"), std::nullopt) << dump(tokens);
  EXPECT_EQ(typeOf(tokens, "509"), std::nullopt);
  EXPECT_EQ(typeOf(tokens, "365"), TokenType::Number);
}

TEST(Tokenise, RawStringDelimitersAreMatchedPerString) {
  auto tokens = tokensOf("rust", "let a = r#\"x\"y\"#; let b = r\"z\";\n");
  // The quote after x has no # behind it and so does not close the string; the second string opens
  // without # and ends at the next quote.
  EXPECT_EQ(typeOf(tokens, "r#\"x\"y\"#"), TokenType::String) << dump(tokens);
  EXPECT_EQ(typeOf(tokens, "r\"z\""), TokenType::String);
}

TEST(Tokenise, OverlongLinesArePlainText) {
  // The line is 70,006 bytes long with its line end: 4 for "int ", 70,000 for the run and 2 for
  // the rest.
  std::string longLine = "int " + std::string(70000, 'x') + ";\n";
  auto tokens = tokensOf("c", "int a;\n" + longLine + "int b;\n");
  EXPECT_EQ(joined(tokens), "int a;\n" + longLine + "int b;\n");
  const std::string body(70000, 'x');
  for (const Token& token : tokens) {
    // Searches instead of comparing, because the token that holds the run may also contain the
    // text around it.
    if (token.text.find(body) != std::string::npos) {
      EXPECT_EQ(token.type, TokenType::Text);
    }
  }
  // The lines around it are still highlighted.
  EXPECT_EQ(typeOf(tokens, "int"), TokenType::KeywordType);
}

TEST(Tokenise, LongLinesWithManyTokensStayHighlighted) {
  std::string line = "x = [";
  // Gives a line of 25,897 bytes, long in tokens but well below the length used in the test above,
  // so it must not fall back to plain text.
  for (int i = 0; i < 3000; ++i) line += "\"s" + std::to_string(i) + "\", ";
  line += "]\n";
  auto tokens = tokensOf("python", line);
  EXPECT_EQ(joined(tokens), line);
  EXPECT_EQ(typeOf(tokens, "\"s2999\""), TokenType::String);
}

TEST(Tokenise, ADefinitionThatMatchesNothingForeverDoesNotHang) {
  // Built directly from a fixture file, so it is not among lexers() and the tests that walk them
  // never meet it.
  Lexer lexer("empty-match", PYX_HIGHLIGHT_FIXTURES "/empty_match.lang");
  const std::string code = "if a + b\nif\n";
  auto tokens = tokenise(lexer, code);
  ASSERT_TRUE(tokens.has_value()) << tokens.error().message;
  EXPECT_EQ(joined(*tokens), code);
}

TEST(Tokenise, ABrokenOrMissingDefinitionIsAnError) {
  Lexer broken("broken", PYX_HIGHLIGHT_FIXTURES "/broken.lang");
  // Building the Lexer does not report the problem; the error comes back as the result of
  // tokenise.
  auto tokens = tokenise(broken, "ab\n");
  ASSERT_FALSE(tokens.has_value());
  EXPECT_NE(tokens.error().message.find("broken.lang"), std::string::npos)
      << tokens.error().message;

  Lexer missing("missing", "no-such-language.lang");
  auto none = tokenise(missing, "x\n");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().message, "no-such-language.lang: language definition not found");
}

}  // namespace
}  // namespace pyx::highlight
