#include "highlight/re2_rules.h"

#include <gtest/gtest.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>

#include <deque>
#include <filesystem>
#include <random>
#include <set>

#include "highlight/definition_files.h"
#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

TEST(Re2Rules, Translations) {
  struct Case {
    std::string_view boost;
    bool caretMatches;
    std::optional<std::string_view> re2;  // nothing: RE2 cannot take it
    bool matchInGroup = false;
  };
  const Case cases[] = {
      {"\\<(?:if|else)\\>", true, "\\b(?:if|else)\\b"},
      {"a\\sb[\\s,]", true, "a[\\t\\n\\v\\f\\r ]b[\\t\\n\\v\\f\\r ,]"},  // Boost's \s has \v
      {"^#", true, "^#"},
      {"^#", false, "\\B\\b#"},  // a search inside a line never starts it
      {"[^]x]", false, "[^\\]x]"},
      {"[[:alpha:]_]\\w*(?=\\s*\\()", true, "([[:alpha:]_]\\w*)(?:[\\t\\n\\v\\f\\r ]*\\()", true},
      {"(a)(/(?![*/]))", true, "((a)(/))(?:[^*/]|\\z)", true},
      {"(?<![[:word:].])[0-9]+", true, "(?:\\A|[^[:word:].])([0-9]+)", true},
      {"(?<=\\{)x", true, "(?:\\{)(x)", true},
      {"a(?=b)|c", true, std::nullopt},  // the look-ahead belongs to one alternative only
      {"(?!ab)c", true, std::nullopt},   // a refusal of more than one character
      {"(.)x\\1", true, std::nullopt},   // back-reference
      {"a*+", true, std::nullopt},       // possessive
      {"(?>ab)", true, std::nullopt},    // atomic group
      {"a{,3}", true, std::nullopt},     // read differently by the two engines
      {"a*?b+?", true, "a*?b+?"},        // lazy, not possessive
      {"\\Qa.b\\E.", true, "\\Qa.b\\E."},
  };
  for (const Case& c : cases) {
    std::optional<Translation> t = translatePattern(c.boost, c.caretMatches);
    ASSERT_EQ(t.has_value(), c.re2.has_value()) << c.boost;
    if (!t) continue;
    EXPECT_EQ(t->pattern, *c.re2) << c.boost;
    EXPECT_EQ(t->matchInGroup, c.matchInGroup) << c.boost;
  }
}

TEST(Re2Rules, RelaxedExpressionsHaveNoAssertions) {
  EXPECT_EQ(relaxAssertions("^\\b(?:if)\\b$"), "(?:if)");
  EXPECT_EQ(relaxAssertions("[\\b^$]\\Q^$\\E\\B\\b"), "[\\b^$]\\Q^$\\E");
  EXPECT_EQ(relaxAssertions("(?:\\A|[^a])(x)(?:y|\\z)"), "(?:|[^a])(x)(?:y|)");
}

// Every state's rules reachable from start.
std::vector<srchilite::HighlightRulePtr> rulesOf(const srchilite::HighlightStatePtr& start) {
  std::vector<srchilite::HighlightRulePtr> rules;
  std::set<const srchilite::HighlightState*> seen;
  std::deque<srchilite::HighlightStatePtr> pending{start};
  while (!pending.empty()) {
    srchilite::HighlightStatePtr state = pending.front();
    pending.pop_front();
    if (!state || !seen.insert(state.get()).second) continue;
    for (const srchilite::HighlightRulePtr& rule : state->getRuleList()) {
      rules.push_back(rule);
      if (rule->getNextState()) pending.push_back(rule->getNextState());
    }
  }
  return rules;
}

// Code-like soup: the pieces that open and close constructs in many languages, words, numbers
// and blanks, so that most rules find something in some of the lines.
std::vector<std::string> soupLines() {
  const std::string_view pieces[] = {
      "if",    "int ",  "def ", "function", "return", "x",    "foo_bar",  "Name", "0x1F",
      "1.5e3", "42",    "//",   "/*",       "*/",     "#",    "<!--",     "-->",  "\"s\"",
      "'c'",   "`t`",   "\\n",  "\\",       "(",      ")",    "{",        "}",    "[",
      "]",     ";",     ",",    ".",        ":",      "=",    "==",       "=>",   "->",
      "+",     "-",     "*",    "/",        "%",      "<",    ">",        "&&",   "|",
      "!",     "?",     "@",    "$x",       "${",     " ",    "  ",       "\t",   "<a href=\"x\">",
      "</a>",  "key: ", "- ",   "[s]",      "true",   "null", "\xc3\xa9", "\xff"};
  std::mt19937 random(20260101);  // fixed: a failure must be repeatable
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    for (std::size_t n = 1 + random() % 24; n > 0; --n)
      line += pieces[random() % std::size(pieces)];
    lines.push_back(line);
  }
  return lines;
}

// What a rule reports for one search, in a form two rules can be compared by.
struct Outcome {
  bool found = false;
  std::string prefix;
  srchilite::MatchedElements matched;
  unsigned size = 0;
  srchilite::MatchedSubExps subExps;

  bool operator==(const Outcome&) const = default;
};

Outcome run(srchilite::HighlightRule& rule, const std::string& line, std::size_t from,
            bool lineStart) {
  srchilite::HighlightToken token;
  srchilite::MatchingParameters params;
  params.beginningOfLine = lineStart;
  Outcome outcome;
  outcome.found =
      rule.tryToMatch(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), token, params);
  if (outcome.found) {
    outcome.prefix = token.prefix;
    outcome.matched = token.matched;
    outcome.size = token.matchedSize;
    outcome.subExps = token.matchedSubExps;
  }
  return outcome;
}

// The converted rules of every language find exactly what Boost finds, from the start of a
// line and from inside it.
TEST(Re2Rules, ConvertedRulesMatchLikeBoost) {
  srchilite::RegexRuleFactory factory;
  srchilite::LangDefManager manager(&factory);
  const std::vector<std::string> lines = soupLines();
  std::size_t compared = 0;
  for (const Lexer* lexer : lexers()) {
    const std::string dir = directoryOf(lexer->definitionFile());
    ASSERT_FALSE(dir.empty()) << lexer->definitionFile();
    const srchilite::HighlightStatePtr start =
        manager.getHighlightState(dir, lexer->definitionFile());
    for (const srchilite::HighlightRulePtr& rule : rulesOf(start)) {
      std::unique_ptr<Re2Rule> converted = Re2Rule::create(rule->toString());
      if (!converted) continue;
      for (const std::string& element : rule->getElemList()) converted->addElem(element);
      converted->setHasSubexpressions(rule->getHasSubexpressions());
      for (std::size_t i = 0; i < lines.size(); i += 3) {
        const std::string& line = lines[i];
        for (std::size_t from : {std::size_t{0}, line.size() / 3, line.size() / 2}) {
          const bool lineStart = from == 0;
          ASSERT_EQ(run(*converted, line, from, lineStart), run(*rule, line, from, lineStart))
              << lexer->definitionFile() << ": " << rule->toString() << "\non: " << line
              << "\nfrom " << from;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 10000u);
}

}  // namespace
}  // namespace pyx::highlight
