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
#include <srchilite/regexrulefactory.h>

#include <bitset>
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
  std::vector<std::bitset<256>> atoms;  // the bytes each position admits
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
  // A rule for a Boost expression as source-highlight writes it; null when RE2 cannot read it
  // exactly or it refers to text of an earlier match. Its elements are added by the caller.
  static std::unique_ptr<Re2Rule> create(std::string_view pattern);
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
  // The capturing groups of the expression as written.
  std::size_t groupCount() const;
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

// Makes source-highlight build Re2Rules wherever RE2 can read a rule's expression, and its own
// Boost rules for the rest. LangDefManager takes it in place of RegexRuleFactory.
class Re2RuleFactory : public srchilite::RegexRuleFactory {
 public:
  Re2RuleFactory();
  ~Re2RuleFactory() override;

  srchilite::HighlightRule* createSimpleRule(const std::string& name,
                                             const std::string& s) override;
  srchilite::HighlightRule* createWordListRule(const std::string& name,
                                               const srchilite::WordList& list,
                                               bool caseSensitive) override;
  srchilite::HighlightRule* createListRule(const std::string& name, const srchilite::WordList& list,
                                           bool caseSensitive) override;
  srchilite::HighlightRule* createCompoundRule(const srchilite::ElemNameList& nameList,
                                               const std::string& rep) override;

 private:
  static std::string alternatives(const srchilite::WordList& list, bool caseSensitive);
};

}  // namespace pyx::highlight
