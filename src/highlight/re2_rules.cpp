/*
 * Turns highlight expressions into rules and runs them over text. The factory methods reduce their
 * input to one expression string and hand it to Re2Rule::create, which settles on a byte sequence,
 * a pair of RE2 expressions or null; on null the factory falls back to its base class. Searching
 * goes through find, which works in offsets, and tryToMatch cuts those offsets into token strings.
 * Elements must be added after create and before a search, because the element list decides
 * whether find collects groups.
 */
#include "highlight/re2_rules.h"

#include <re2/re2.h>
#include <srchilite/regexpreprocessor.h>

#include "highlight/pattern_syntax.h"

namespace pyx::highlight {

namespace {

// True for empty text too, so a match at offset 0 counts as having only blanks before it.
bool onlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

namespace {

// A null re means the pattern was refused, by the translation or by RE2 itself; the translation
// then says nothing.
struct Compiled {
  std::shared_ptr<const RE2> re;
  Translation translation;
};

Compiled compile(std::string_view pattern, bool caretMatches) {
  std::optional<Translation> translated = translatePattern(pattern, caretMatches);
  if (!translated) return {};
  auto re = std::make_shared<const RE2>(translated->pattern, highlightOptions());
  if (!re->ok()) return {};
  return {std::move(re), std::move(*translated)};
}

// A rule keeps one matchGroup_ and one checkWordStart_ for both of its expressions, so the two
// translations must agree on them.
bool sameShape(const Translation& a, const Translation& b) {
  return a.matchInGroup == b.matchInGroup && a.checkWordStart == b.checkWordStart;
}

}  // namespace

Re2Rule::Re2Rule(std::string pattern, std::shared_ptr<const RE2> lineStart,
                 std::shared_ptr<const RE2> inLine, const Translation& translation)
    : pattern_(std::move(pattern)),
      lineStart_(std::move(lineStart)),
      inLine_(std::move(inLine)),
      matchGroup_(translation.matchInGroup ? 1 : 0),
      checkWordStart_(translation.checkWordStart) {}

Re2Rule::~Re2Rule() = default;

std::unique_ptr<Re2Rule> Re2Rule::create(std::string_view pattern) {
  // "@{n}" stands for text of an earlier match, filled in while highlighting.
  if (pattern.find("@{") != std::string_view::npos) return nullptr;
  // A plain run of characters needs no RE2 expression at all.
  if (std::optional<ByteSequence> bytes = byteSequenceOf(pattern)) {
    // Both RE2 pointers stay null here, so find tests bytes_ first, and groupCount and
    // relaxedPattern test lineStart_ before using it.
    std::unique_ptr<Re2Rule> rule(new Re2Rule(std::string(pattern), nullptr, nullptr, {}));
    rule->bytes_ = std::move(bytes);
    return rule;
  }
  Compiled lineStart = compile(pattern, true);
  if (!lineStart.re) return nullptr;
  // Without a "^" both translations would be the same, so the compiled expression is shared. The
  // test also hits "[^a]", which only costs a second compilation.
  Compiled inLine = lineStart;
  if (pattern.find('^') != std::string_view::npos) {
    inLine = compile(pattern, false);
    if (!inLine.re || !sameShape(inLine.translation, lineStart.translation)) return nullptr;
  }
  return std::unique_ptr<Re2Rule>(
      new Re2Rule(std::string(pattern), lineStart.re, inLine.re, lineStart.translation));
}

bool Re2Rule::find(std::string_view text, bool lineStart, RuleMatch& match) const {
  if (bytes_) {
    // No groups: a run of characters has none.
    match.at = bytes_->find(text);
    if (match.at == std::string_view::npos) return false;
    match.length = bytes_->atoms.size();
    match.groups.clear();
    return true;
  }
  const RE2& re = lineStart ? *lineStart_ : *inLine_;
  const bool wantGroups = getElemList().size() > 1 || getHasSubexpressions();
  // A rule with one element and no subexpressions asks RE2 only for the parts up to matchGroup_,
  // which spares it tracking the other groups.
  const int groups = wantGroups ? re.NumberOfCapturingGroups() : matchGroup_;
  // A few groups on the stack; the rare rule with more takes the heap.
  constexpr int kInlineGroups = 8;
  // One slot more than the groups, since part 0 is the whole match.
  re2::StringPiece inlineParts[kInlineGroups + 1];
  std::vector<re2::StringPiece> heapParts;
  re2::StringPiece* parts = inlineParts;
  if (groups > kInlineGroups) {
    heapParts.resize(static_cast<std::size_t>(groups) + 1);
    parts = heapParts.data();
  }
  const re2::StringPiece subject(text.data(), text.size());
  std::size_t from = 0;
  for (;;) {
    if (!re.Match(subject, from, text.size(), RE2::UNANCHORED, parts, groups + 1)) return false;
    // With a look-around the whole match is wider than the reported one: "(?<=a)b" becomes
    // "(?:a)(b)", which on "ab" matches 2 bytes from 0, while group 1 gives offset 1 and length 1.
    match.at = static_cast<std::size_t>(parts[matchGroup_].data() - text.data());
    // A boundary where a word ends is no start of a word: look further, with the text before
    // still in view.
    if (!checkWordStart_ || (match.at < text.size() && isWordChar(text[match.at]))) break;
    // For "\b.x" on "a xx" the first match is at 1, on the blank, so the search resumes at 2 and
    // finds "xx".
    from = match.at + 1;
    // An empty match at the very end puts from one past the text, where no search can start.
    if (from > text.size()) return false;
  }
  match.length = parts[matchGroup_].size();
  match.groups.clear();
  if (!wantGroups) return true;
  for (int g = matchGroup_ + 1; g <= groups; ++g) {
    // A group that matched empty text has a non-null pointer and length 0, so it stays distinct
    // from one that took no part.
    if (parts[g].data() == nullptr) {
      match.groups.emplace_back(0, std::string_view::npos);
    } else {
      match.groups.emplace_back(static_cast<std::size_t>(parts[g].data() - text.data()),
                                parts[g].size());
    }
  }
  return true;
}

bool Re2Rule::tryToMatch(std::string::const_iterator start, std::string::const_iterator end,
                         srchilite::HighlightToken& token,
                         const srchilite::MatchingParameters& params) {
  std::string_view text(&*start, static_cast<std::size_t>(end - start));
  RuleMatch match;
  // A failed search returns before anything is written to the token.
  if (!find(text, params.beginningOfLine, match)) return false;
  token.prefix = text.substr(0, match.at);
  token.suffix = text.substr(match.at + match.length);
  token.prefixOnlySpaces = onlyBlanks(token.prefix);
  auto groupText = [&](const std::pair<std::size_t, std::size_t>& g) {
    return g.second == std::string_view::npos ? std::string()
                                              : std::string(text.substr(g.first, g.second));
  };
  if (getHasSubexpressions()) {
    // Absent groups are pushed as empty strings, so each subexpression keeps its index.
    for (const auto& g : match.groups) token.matchedSubExps.push_back(groupText(g));
  }
  const srchilite::ElemList& elements = getElemList();
  if (elements.size() > 1) {
    // Element i names group i; groups beyond the last element are dropped, and absent ones add
    // nothing.
    for (std::size_t i = 0; i < match.groups.size() && i < elements.size(); ++i) {
      if (match.groups[i].second != std::string_view::npos) {
        token.addMatched(elements[i], groupText(match.groups[i]));
      }
    }
  } else {
    // Needs at least one element in the list, or front() has nothing to refer to.
    token.addMatched(elements.front(), std::string(text.substr(match.at, match.length)));
  }
  return true;
}

void Re2Rule::replaceReferences(const srchilite::ReplacementList& rep) {
  // Rules with references are never made (see create), so this changes nothing in practice; a
  // rule that still gets them keeps its engine when the new expression cannot have one.
  std::string replaced = srchilite::RegexPreProcessor::replace_references(pattern_, rep);
  if (replaced == pattern_) return;
  std::unique_ptr<Re2Rule> fresh = create(replaced);
  if (!fresh) return;
  // These fields change together: matchGroup_ and checkWordStart_ describe the two expressions,
  // and bytes_ decides whether those are used at all. The elements stay, as fresh has none.
  pattern_ = std::move(replaced);
  lineStart_ = fresh->lineStart_;
  inLine_ = fresh->inLine_;
  matchGroup_ = fresh->matchGroup_;
  checkWordStart_ = fresh->checkWordStart_;
  bytes_ = fresh->bytes_;
}

// Leaves out the group added around the match: "(?<=a)(b)" becomes "(?:a)((b))", with 2 groups in
// RE2 and 1 counted here.
std::size_t Re2Rule::groupCount() const {
  if (!lineStart_) return 0;
  return static_cast<std::size_t>(lineStart_->NumberOfCapturingGroups() - matchGroup_);
}

std::string Re2Rule::relaxedPattern() const {
  if (lineStart_) return relaxAssertions(lineStart_->pattern());
  // A byte sequence rule holds no RE2 expression, so its pattern is translated again, with "^"
  // able to match as in lineStart_.
  std::optional<Translation> translated = translatePattern(pattern_, true);
  return translated ? relaxAssertions(translated->pattern) : std::string();
}

srchilite::HighlightRule* Re2Rule::clone() {
  // The copy shares the compiled expressions through their shared pointers, so cloning compiles
  // nothing.
  return new Re2Rule(*this);
}

Re2RuleFactory::Re2RuleFactory() = default;
Re2RuleFactory::~Re2RuleFactory() = default;

srchilite::HighlightRule* Re2RuleFactory::createSimpleRule(const std::string& name,
                                                           const std::string& s) {
  std::unique_ptr<Re2Rule> rule = Re2Rule::create(s);
  if (!rule) return RegexRuleFactory::createSimpleRule(name, s);
  rule->addElem(name);
  return rule.release();
}

// Word lists and lists are alternatives of their words, within word boundaries for a word list,
// as source-highlight writes them.
srchilite::HighlightRule* Re2RuleFactory::createWordListRule(const std::string& name,
                                                             const srchilite::WordList& list,
                                                             bool caseSensitive) {
  return createSimpleRule(name, "\\<" + alternatives(list, caseSensitive) + "\\>");
}

srchilite::HighlightRule* Re2RuleFactory::createListRule(const std::string& name,
                                                         const srchilite::WordList& list,
                                                         bool caseSensitive) {
  return createSimpleRule(name, alternatives(list, caseSensitive));
}

srchilite::HighlightRule* Re2RuleFactory::createCompoundRule(
    const srchilite::ElemNameList& nameList, const std::string& rep) {
  std::unique_ptr<Re2Rule> rule = Re2Rule::create(rep);
  // Each element names a capturing group of the expression.
  if (!rule || rule->groupCount() < nameList.size()) {
    // With fewer groups than names, some elements could never receive text.
    return RegexRuleFactory::createCompoundRule(nameList, rep);
  }
  for (const std::string& element : nameList) rule->addElem(element);
  return rule.release();
}

// The words go in unescaped, so each is read as an expression.
std::string Re2RuleFactory::alternatives(const srchilite::WordList& list, bool caseSensitive) {
  std::string joined;
  for (const std::string& word : list) {
    if (!joined.empty()) joined += '|';
    joined += word;
  }
  if (!caseSensitive) joined = srchilite::RegexPreProcessor::make_nonsensitive(joined);
  // The group keeps what surrounds it applied to every word: "if" and "for" give "\<(?:if|for)\>",
  // where a bare "\<if|for\>" would bind each boundary to one word. Being non-capturing, it adds
  // nothing to groupCount.
  return "(?:" + joined + ")";
}

}  // namespace pyx::highlight
