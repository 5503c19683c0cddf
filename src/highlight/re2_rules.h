// source-highlight's rules matched with RE2 instead of Boost's backtracking engine. A language
// definition is loaded by source-highlight as usual; then every rule whose regular expression
// RE2 can read is replaced by an Re2Rule that finds exactly the match the Boost rule finds, in
// time linear in the text it looks at. Rules RE2 cannot read (back-references, look-around)
// keep Boost, one by one. Internal to the highlight library.
#pragma once

#include <srchilite/highlightrule.h>
#include <srchilite/highlightstate.h>
#include <srchilite/highlighttoken.h>
#include <srchilite/matchingparameters.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>

namespace pyx::highlight {

// Where one rule matched, as offsets into the text searched.
struct RuleMatch {
  std::size_t at = 0;      // start of the match
  std::size_t length = 0;  // bytes matched
  // Start and length of each capturing group; length npos for a group that took no part.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
};

// An expression in RE2's syntax. A look-ahead that ends the expression becomes text the
// expression consumes; the match Boost reports is then capturing group 1.
// A "\<" that RE2 cannot express exactly becomes a word boundary, and the search then skips
// matches that do not start on a word character.
struct Translation {
  std::string pattern;
  bool matchInGroup = false;
  bool checkWordStart = false;
};

// An expression that is a fixed run of single characters, each from a set (a literal, a class,
// alternatives of single characters), or only the end of the text: found by scanning bytes.
struct ByteSequence {
  std::vector<std::array<bool, 256>> atoms;
  bool endOfText = false;  // the expression is only the end of the text

  // Where the first run of matching bytes starts in text, or npos.
  std::size_t find(std::string_view text) const;
};

// The byte sequence a Boost expression stands for, or nothing when it is anything else.
std::optional<ByteSequence> byteSequenceOf(std::string_view boostPattern);

// The expression in RE2's syntax, or nothing when it uses what RE2 lacks. With `caretMatches`
// unset every "^" anchor becomes an assertion that never holds.
std::optional<Translation> translatePattern(std::string_view boostPattern, bool caretMatches);

class Re2Rule : public srchilite::HighlightRule {
 public:
  // Null when RE2 cannot read the rule's expression exactly.
  static std::unique_ptr<Re2Rule> from(const srchilite::HighlightRule& rule);
  ~Re2Rule() override;

  // The first match in text, which is searched as if it were the whole subject: its start is
  // the start of the line only when `lineStart` is set, as for the Boost rule.
  bool find(std::string_view text, bool lineStart, RuleMatch& match) const;

  // The HighlightRule interface, for anything that drives the rule the usual way.
  bool tryToMatch(std::string::const_iterator start, std::string::const_iterator end,
                  srchilite::HighlightToken& token,
                  const srchilite::MatchingParameters& params) override;
  const std::string toString() const override { return pattern_; }
  // The RE2 expression with its assertions dropped (see relaxAssertions).
  std::string relaxedPattern() const;
  void replaceReferences(const srchilite::ReplacementList& rep) override;
  srchilite::HighlightRule* clone() override;

 private:
  Re2Rule(std::string pattern, std::shared_ptr<const re2::RE2> lineStart,
          std::shared_ptr<const re2::RE2> inLine, const Translation& translation);

  std::string pattern_;  // as source-highlight wrote it
  // The translated expression, and the same with "^" unable to match, for searches that do
  // not start at the start of the line.
  std::shared_ptr<const re2::RE2> lineStart_;
  std::shared_ptr<const re2::RE2> inLine_;
  int matchGroup_ = 0;  // the capturing group that holds what Boost reports as the match
  bool checkWordStart_ = false;
  // Set when the expression is a plain run of characters, which needs no RE2 search.
  std::optional<ByteSequence> bytes_;
};

// An RE2 expression without its assertions (\b, \B, \A, \z, ^, $). It matches wherever the
// expression matches, whatever text lies around the searched part, and more: when it finds
// nothing in a line, the expression cannot match anywhere in that line.
std::string relaxAssertions(std::string_view re2Pattern);

// The options every RE2 expression of the highlighter is compiled with.
re2::RE2::Options highlightOptions();

// Replaces, in every state reachable from start, each rule RE2 can take over by its Re2Rule.
// Returns how many rules were replaced and how many kept Boost.
struct Conversion {
  std::size_t replaced = 0;
  std::size_t kept = 0;
};
Conversion convertRules(const srchilite::HighlightStatePtr& start);

}  // namespace pyx::highlight
