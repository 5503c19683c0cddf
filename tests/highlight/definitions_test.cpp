// The program's own language definitions, each on a small sample.
#include <gtest/gtest.h>

#include "highlight/highlight.h"
#include "highlight/test_support.h"

namespace pyx::highlight {
namespace {

using testing::dump;
using testing::joined;
using testing::tokensOf;
using testing::typeOf;

// One expected token, matched by its whole text and not by a part of it, so the text must follow
// the token borders the lexer makes. In the JSON sample the value "x\n" is split at its escape:
// the expected pieces are the opening quote with x, then the backslash with n. A doubled backslash
// in these literals stands for the two characters in the source code, a single one for a real line
// end.
struct Expect {
  std::string_view text;
  // An empty value asserts an absence, which guards against a token that starts too early. In the
  // INI sample "# not a comment" must not come out as a token of its own, since it belongs to the
  // value after "name=".
  std::optional<TokenType> type;  // nullopt: no token has exactly this text
};

// One row of the parameter table: the name handed to tokensOf, the code to split, and the tokens
// to look for. The views point at string literals, which outlive the copies GoogleTest keeps; a
// view of a temporary string would dangle by the time the test runs.
struct Sample {
  std::string_view language;
  std::string_view code;
  // Only a selection of the tokens: one that is not listed can change its type without failing the
  // test.
  std::vector<Expect> expects;
};

void PrintTo(const Sample& sample, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << sample.language;
}

// Needs no state of its own: the base class supplies GetParam(), and each sample runs as a
// separate test with a fresh fixture.
class Definitions : public ::testing::TestWithParam<Sample> {};

// Runs once per sample, in two stages: first that splitting loses nothing, then that the chosen
// pieces have the right types. All checks are EXPECT, so one run reports each wrong token of a
// sample, not just the first.
TEST_P(Definitions, HighlightTheirSample) {
  const Sample& sample = GetParam();
  auto tokens = tokensOf(sample.language, sample.code);
  // Holds for the whole sample, listed tokens or not: a lexer that drops, repeats or reorders a
  // character fails here even when each type below is right.
  EXPECT_EQ(joined(tokens), sample.code);
  for (const Expect& e : sample.expects) {
    // Both sides are optional, so a token that is missing where a type is expected fails, and so
    // does a token that is present where none is wanted. The dump shows how the code was really
    // split, which is what a wrong border needs.
    EXPECT_EQ(typeOf(tokens, e.text), e.type) << '"' << e.text << "\" in " << dump(tokens);
  }
}

using T = TokenType;

// Tests are numbered by position, as in Own/Definitions.HighlightTheirSample/0 for the first yaml
// sample, so a row put in the middle renumbers those after it. A language may have several rows,
// the second one isolating a case that is easy to get wrong. For typescript, the slashes in "total
// / 2 / 3" must be operators, while "/re[/]x/g" in the row before is one regex whose bracketed
// slash does not end it. Likewise the Kotlin comment must run to its outer end, past the nested
// one.
INSTANTIATE_TEST_SUITE_P(
    Own, Definitions,
    ::testing::Values(
        Sample{"yaml",
               "%YAML 1.2\n---\n# settings\nname: \"a\\tb\" # note\nlist:\n  - key: 'it''s'\n"
               "  - plain words: here\nanchor: &base\n  <<: *base\ntag: !!str 12\n"
               "flags: [on, 3, x]\nurl: http://h/#frag\n\"quoted key\": 1.5\n",
               {{"%YAML 1.2", T::CommentPreproc},
                {"---", T::CommentPreproc},
                {"# settings", T::Comment},
                {"name", T::NameTag},
                {":", T::Punctuation},
                {"\\t", T::StringEscape},
                {"# note", T::Comment},
                {"key", T::NameTag},
                {"''", T::StringEscape},
                {"plain words", T::NameTag},  // keys may hold blanks
                {"&base", T::NameLabel},
                {"*base", T::NameLabel},
                {"!!str", T::KeywordType},
                {"12", T::Number},
                {"on", T::Keyword},
                {"3", T::Number},
                {"\"quoted key\"", T::NameTag},
                {"1.5", T::Number},
                {"#frag", std::nullopt}}},  // "#" inside a word starts no comment
        Sample{"yaml", "text: a: b\n", {{"text", T::NameTag}, {"a", std::nullopt}}},
        Sample{"toml",
               "# c\ntitle = \"T \\u00e9\"\n[owner.x]\ndob = 1979-05-27T07:32:00Z\n"
               "ports = [ 8000, -3.5e2 ]\nok = true\nmulti = \"\"\"\nline\n\"\"\"\n[[items]]\n",
               {{"# c", T::Comment},
                {"title", T::NameAttribute},
                {"\\u00e9", T::StringEscape},
                {"[owner.x]", T::Keyword},
                {"1979-05-27T07:32:00Z", T::Number},
                {"8000", T::Number},
                {"-3.5e2", T::Number},
                {"true", T::Keyword},
                {"\"\"\"\nline\n\"\"\"", T::String},
                {"[[items]]", T::Keyword}}},
        Sample{"ini",
               "; comment\n[core]\n\tautocrlf = false\nname=John # not a comment\nport: 80\n"
               "home=${HOME}/x\n",
               {{"; comment", T::Comment},
                {"[core]", T::Keyword},
                {"name", T::NameAttribute},
                {"false", T::Keyword},
                {"80", T::Number},
                {"${HOME}", T::NameVariable},
                {"# not a comment", std::nullopt}}},
        Sample{"dockerfile",
               "FROM golang:1.22 AS build\n# c\nCOPY --from=build /a /b\nENV P=\"${X}:y\"\n"
               "RUN a && \\\n    b\nEXPOSE 8080/tcp\nfrom x\n",
               {{"FROM", T::Keyword},
                {"AS", T::Keyword},
                {"# c", T::Comment},
                {"--from", T::NameAttribute},
                {"${X}", T::NameVariable},
                {"&&", T::Operator},
                {"8080/tcp", T::Number},
                {"from", T::Keyword}}},  // instructions in any case
        Sample{"typescript",
               "import { a } from \"m\";\n/** doc TODO */\n@Component()\n"
               "export class Foo<T> extends Bar {\n  private n: number = 0x1F;\n"
               "  load(p: string): Promise<void> { return `x ${p}\\n` ?? /re[/]x/g; }\n}\n",
               {{"import", T::KeywordNamespace},
                {"\"m\"", T::String},
                {"TODO", T::CommentSpecial},
                {"@Component", T::NameDecorator},
                {"class", T::Keyword},
                {"Foo", T::NameClass},
                {"number", T::KeywordType},
                {"0x1F", T::Number},
                {"load", T::NameFunction},
                {"Promise", T::NameBuiltin},
                {"${p}", T::NameVariable},
                {"\\n", T::StringEscape},
                {"??", T::Operator},
                {"/re[/]x/g", T::StringRegex}}},
        Sample{"typescript",
               "const half = total / 2 / 3;\n",
               {{"/", T::Operator}, {"2", T::Number}}},  // division, not a regex
        Sample{"kotlin",
               "package demo\n/* a /* nested */ b */\n@JvmStatic\n"
               "data class P(val x: Int)\nfun main() {\n  val c = '\\''\n"
               "  println(\"hi $name ${x.y}\\n\")\n  val r = \"\"\"\n raw\n\"\"\"\n}\n",
               {{"package", T::KeywordNamespace},
                {"/* a /* nested */ b */", T::Comment},
                {"@JvmStatic", T::NameDecorator},
                {"P", T::NameClass},
                {"Int", T::KeywordType},
                {"main", T::NameFunction},
                {"'\\''", T::String},
                {"$name", T::NameVariable},
                {"${x.y}", T::NameVariable},
                {"\\n", T::StringEscape}}},
        Sample{"json",
               "{\n  \"a\": 1.5e3,\n  \"b\": [true, null, \"x\\n\"],\n  \"c\": {\"d\": -2}\n}\n",
               {{"\"a\"", T::NameTag},
                {"1.5e3", T::Number},
                {"true", T::Keyword},
                {"null", T::Keyword},
                {"\"x", T::String},  // a value, not a key
                {"\\n", T::StringEscape},
                {"\"d\"", T::NameTag},
                {"-2", T::Number},
                {"{", T::Punctuation}}},
        Sample{"python",
               "import os\n@dataclass(frozen=True)\nclass P(Base):\n"
               "    def f(self) -> None:  # TODO x\n"
               "        \"\"\"Doc.\"\"\"\n        return len(f\"{x}\\n\") ** 0.5\n",
               {{"import", T::KeywordNamespace},
                {"@dataclass", T::NameDecorator},
                {"True", T::Keyword},
                {"P", T::NameClass},
                {"f", T::NameFunction},
                {"self", T::NameBuiltin},
                {"None", T::Keyword},
                {"TODO", T::CommentSpecial},
                {"\"\"\"Doc.\"\"\"", T::String},
                {"len", T::NameBuiltin},
                {"\\n", T::StringEscape},
                {"**", T::Operator},
                {"0.5", T::Number}}},
        Sample{"markdown",
               "# Title\n\nSome *em*, **strong** and `code`.\n\n- [link](http://x.y)\n> quote\n"
               "```go\nfunc x() {}\n```\n",
               {{"# Title", T::GenericSubheading},
                {"*em*", T::GenericEmph},
                {"**strong**", T::GenericStrong},
                {"`code`", T::String},
                {"-", T::Keyword},
                {"http://x.y", T::String},
                {">", T::Operator},
                {"```go\nfunc x() {}\n```", T::String}}}));

}  // namespace
}  // namespace pyx::highlight
