// source-highlight's rules matched with RE2 instead of Boost's backtracking engine. Languages
// are loaded by source-highlight as usual, through a rule factory that builds an Re2Rule for
// every expression RE2 can read exactly (see re2_translate.h); such a rule finds the match the
// Boost rule would, in time linear in the text it looks at. Rules RE2 cannot read
// (back-references, inner look-around) keep Boost, one by one. Internal to the highlight library.
#pragma once

#include <srchilite/highlightrule.h>
#include <srchilite/highlightstate.h>
#include <srchilite/highlighttoken.h>
#include <srchilite/matchingparameters.h>
#include <srchilite/regexrulefactory.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>

#include "highlight/byte_sequence.h"
#include "highlight/re2_translate.h"

namespace pyx::highlight {

// Where one rule matched, as offsets into the text searched.
struct RuleMatch {
  std::size_t at = 0;      // start of the match
  std::size_t length = 0;  // bytes matched
  // Start and length of each capturing group; length npos for a group that took no part.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
};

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
