// Tokenising with source-highlight's compiled language definitions. The definitions give a
// graph of states, each with an ordered list of regular-expression rules; we drive that graph
// ourselves, one line at a time, the way source-highlight's own highlighter does, with two
// differences that matter for speed: the rules are matched by RE2 wherever it can read them
// (see re2_rules.h), and a rule's next match in the line is remembered until the scan passes
// it, instead of searching every rule again after every token.
#include <re2/set.h>
#include <srchilite/highlightbuilderexception.h>
#include <srchilite/highlightrule.h>
#include <srchilite/highlightstate.h>
#include <srchilite/highlighttoken.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/matchingparameters.h>
#include <srchilite/parserexception.h>
#include <srchilite/regexrulefactory.h>

#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "highlight/definition_files.h"
#include "highlight/elements.h"
#include "highlight/highlight.h"
#include "highlight/re2_rules.h"

namespace pyx::highlight {
namespace {

using srchilite::HighlightStatePtr;

// Lines longer than this are written as plain text: the few rules that keep Boost's engine may
// backtrack over the whole rest of the line from every place they are tried (minified files,
// embedded data).
constexpr std::size_t kMaxHighlightedLine = std::size_t{64} * 1024;

// States entered or left without consuming text, per line, before the line is given up as
// looping (a definition whose rules bounce between states on an empty match).
constexpr std::size_t kMaxEmptySteps = 64;

// State nesting beyond this is a runaway definition ("nested" rules on every character).
constexpr std::size_t kMaxStateDepth = 256;

// Bytes of code per token assumed when reserving room for the tokens.
constexpr std::size_t kBytesPerTokenGuess = 4;

// One rule of a state, with what the scan needs of it at hand.
struct RuleInfo {
  const srchilite::HighlightRule* rule = nullptr;
  const Re2Rule* fast = nullptr;      // the rule, when RE2 matches it
  std::vector<ElementRule> elements;  // the mapping of each element the rule names
};

// One state: its rules and the mapping of its default element.
struct StateInfo {
  std::vector<RuleInfo> rules;
  ElementRule defaultElement;
  bool insideComment = false;
  // The RE2 rules' expressions without assertions, in one set: a rule the set does not find in
  // a line cannot match anywhere in it, so one pass over the line spares most searches.
  std::unique_ptr<RE2::Set> prefilter;
  std::vector<std::size_t> prefiltered;  // rule index of each expression in the set
};

// A state with fewer rules than this is searched rule by rule without a prefilter.
constexpr std::size_t kMinPrefilteredRules = 4;

// One compiled language: the start state and what the scan needs of every state.
struct Compiled {
  std::string file;  // the definition file's name, which element mappings depend on
  HighlightStatePtr start;
  std::unordered_map<unsigned, StateInfo> states;  // by state id
  bool allFast = true;                             // every rule of every state is matched by RE2

  StateInfo describe(const srchilite::HighlightState& state) const {
    StateInfo info;
    info.defaultElement = elementRule(file, state.getDefaultElement());
    info.insideComment = state.getDefaultElement() == "comment";
    for (const srchilite::HighlightRulePtr& rule : state.getRuleList()) {
      RuleInfo r;
      r.rule = rule.get();
      r.fast = dynamic_cast<const Re2Rule*>(rule.get());
      for (const std::string& element : rule->getElemList()) {
        r.elements.push_back(elementRule(file, element));
      }
      info.rules.push_back(std::move(r));
    }
    addPrefilter(info);
    return info;
  }

  static void addPrefilter(StateInfo& info) {
    auto set = std::make_unique<RE2::Set>(highlightOptions(), RE2::UNANCHORED);
    for (std::size_t i = 0; i < info.rules.size(); ++i) {
      if (!info.rules[i].fast) continue;
      if (set->Add(info.rules[i].fast->relaxedPattern(), nullptr) < 0) continue;
      info.prefiltered.push_back(i);
    }
    if (info.prefiltered.size() < kMinPrefilteredRules || !set->Compile()) {
      info.prefiltered.clear();
      return;
    }
    info.prefilter = std::move(set);
  }

  // Describes every state reachable from the start.
  void describeAll() {
    std::unordered_set<unsigned> seen;
    std::deque<HighlightStatePtr> pending{start};
    while (!pending.empty()) {
      HighlightStatePtr state = pending.front();
      pending.pop_front();
      if (!state || !seen.insert(state->getId()).second) continue;
      StateInfo info = describe(*state);
      for (const RuleInfo& r : info.rules) {
        if (!r.fast) allFast = false;
        if (r.rule->getNextState()) pending.push_back(r.rule->getNextState());
      }
      states.emplace(state->getId(), std::move(info));
    }
  }
};

struct CompiledCache {
  std::mutex mutex;
  Re2RuleFactory factory;  // RE2 wherever it can read a rule, Boost for the rest
  srchilite::LangDefManager manager{&factory};
  // By definition file, not by Lexer address: callers may make short-lived Lexers of their own.
  std::map<std::string, std::shared_ptr<const Compiled>, std::less<>> byFile;
};

// Never destroyed: a renderer thread still highlighting when the program exits may use it after
// static destructors have run.
CompiledCache& cache() {
  static CompiledCache& c = *new CompiledCache;
  return c;
}

sys::Result<std::shared_ptr<const Compiled>> compiledFor(const Lexer& lexer) {
  CompiledCache& c = cache();
  std::lock_guard lock(c.mutex);
  if (auto it = c.byFile.find(lexer.definitionFile()); it != c.byFile.end()) return it->second;
  // A bare file name is looked up in the definition directories; a path is taken as it is.
  std::filesystem::path path(lexer.definitionFile());
  std::string file = path.filename().string();
  std::string dir = path.has_parent_path() ? path.parent_path().string() : directoryOf(file);
  if (dir.empty()) return sys::fail(file + ": language definition not found");
  auto compiled = std::make_shared<Compiled>();
  compiled->file = file;
  try {
    compiled->start = c.manager.getHighlightState(dir, file);
  } catch (const srchilite::HighlightBuilderException& e) {
    return sys::fail(file + ":" + std::to_string(e.line) + ": " + e.message + ": " +
                     e.causedBy.what());
  } catch (const srchilite::ParserException& e) {
    return sys::fail(file + ":" + std::to_string(e.line) + ": " + e.message);
  } catch (const std::exception& e) {
    return sys::fail(file + ": " + e.what());
  }
  compiled->describeAll();
  c.byFile.emplace(lexer.definitionFile(), compiled);
  return compiled;
}

bool isLiteral(TokenType type) {
  TokenType family = parentOf(type);
  return type == TokenType::Comment || type == TokenType::String || family == TokenType::Comment ||
         family == TokenType::String;
}

// Appends pieces of the code, in order, to the token list, merging a piece into the last token
// when they are of one type.
class TokenSink {
 public:
  explicit TokenSink(std::vector<TokenSpan>& tokens) : tokens_(tokens) {}

  void add(TokenType type, std::size_t offset, std::size_t length) {
    if (length == 0) return;
    if (!tokens_.empty() && tokens_.back().type == type) {
      tokens_.back().length += length;
    } else {
      tokens_.push_back({type, offset, length});
    }
  }

  // Marks the start of a line so that it can be replaced by plain text later.
  struct Mark {
    std::size_t index, length;
  };
  Mark mark() const {
    if (tokens_.empty()) return {0, 0};
    return {tokens_.size() - 1, tokens_.back().length};
  }

  // Drops everything added since the mark and adds the line as one Text piece.
  void replaceSince(Mark m, std::size_t offset, std::size_t length) {
    if (m.index < tokens_.size()) {
      tokens_[m.index].length = m.length;
      tokens_.resize(m.length == 0 ? m.index : m.index + 1);
    }
    add(TokenType::Text, offset, length);
  }

 private:
  std::vector<TokenSpan>& tokens_;
};

class LineLoop : public std::exception {
 public:
  const char* what() const noexcept override { return "highlighting made no progress"; }
};

// The scan over one code text: the current state and the stack of states it was entered from.
class Scanner {
 public:
  Scanner(const Compiled& compiled, TokenSink& sink)
      : compiled_(compiled), sink_(sink), current_(compiled.start) {}

  // Highlights one line (without its line end) that starts at `offset` in the code. Rules that
  // keep Boost read the line from `copy`, which is null when the language has none.
  void scanLine(std::string_view line, const std::string* copy, std::size_t offset) {
    line_ = line;
    copy_ = copy;
    offset_ = offset;
    ++lineNumber_;
    std::size_t here = 0;
    bool lineStart = true;
    std::size_t emptySteps = 0;
    enterState();
    for (;;) {
      const Cached* match = bestMatch(here, lineStart);
      if (match == nullptr) {
        emit(state_->defaultElement, here, line.size() - here);
        return;
      }
      emit(state_->defaultElement, here, match->at - here);
      std::size_t consumed = match->at - here + match->size;
      const RuleInfo& info = *match->info;
      srchilite::MatchedSubExps subExps;
      if (info.fast) {
        emitGroups(info, match->found);
        if (info.rule->getHasSubexpressions()) subExps = subExpressions(match->found);
      } else {
        emitPieces(info, match->token, match->at);
        subExps = match->token.matchedSubExps;
      }
      bool moved = follow(*info.rule, subExps);
      if (consumed == 0 && (!moved || ++emptySteps > kMaxEmptySteps)) throw LineLoop();
      if (consumed > 0) lineStart = false;
      here += consumed;
      if (moved) enterState();
    }
  }

  // Back to the start state after a line had to be given up.
  void restart() {
    stack_.clear();
    current_ = compiled_.start;
  }

  // The type a line end takes: that of an open comment or string, plain text otherwise.
  TokenType lineEndType() {
    if (stack_.empty()) return TokenType::Text;
    TokenType type = infoOf(*current_).defaultElement.type;
    return isLiteral(type) ? type : TokenType::Text;
  }

 private:
  // The next match of one rule of the current state in the current line.
  struct Cached {
    const RuleInfo* info = nullptr;
    bool searched = false;
    bool matched = false;
    std::size_t at = 0;               // offset of the match in the line
    std::size_t size = 0;             // bytes the match consumes
    RuleMatch found;                  // RE2 rules: where the match and its groups are
    srchilite::HighlightToken token;  // other rules: what they matched
  };

  // The remembered matches of one state in the current line; a state left and entered again
  // within the line finds its own still valid, which keeps lines with many strings linear.
  struct LineCache {
    std::uint64_t line = 0;
    std::vector<Cached> entries;
  };

  // What the scan needs of a state: described once per language, or here for the copies that
  // a rule with references makes while highlighting.
  const StateInfo& infoOf(const srchilite::HighlightState& state) {
    if (auto it = compiled_.states.find(state.getId()); it != compiled_.states.end()) {
      return it->second;
    }
    auto [it, added] = extraStates_.try_emplace(state.getId());
    if (added) it->second = compiled_.describe(state);
    return it->second;
  }

  void enterState() {
    state_ = &infoOf(*current_);
    // Keyed by id, not address: a state copy made for one raw string may reuse the address of
    // an earlier copy that waited for another delimiter.
    LineCache& cache = caches_[current_->getId()];
    if (cache.entries.empty()) {
      cache.entries.resize(state_->rules.size());
      for (std::size_t i = 0; i < cache.entries.size(); ++i) {
        cache.entries[i].info = &state_->rules[i];
      }
    }
    if (cache.line != lineNumber_) {
      cache.line = lineNumber_;
      for (Cached& c : cache.entries) c.searched = false;
      prefilter(cache.entries);
    }
    cache_ = &cache.entries;
  }

  // Marks the rules that cannot match anywhere in the line as searched without a match.
  void prefilter(std::vector<Cached>& entries) {
    if (!state_->prefilter) return;
    candidates_.clear();
    RE2::Set::ErrorInfo error{RE2::Set::kNoError};
    const bool any = state_->prefilter->Match(re2::StringPiece(line_.data(), line_.size()),
                                              &candidates_, &error);
    if (!any && error.kind != RE2::Set::kNoError) return;  // the set gave up: search them all
    for (std::size_t rule : state_->prefiltered) {
      entries[rule].searched = true;
      entries[rule].matched = false;
    }
    for (int candidate : candidates_) {
      entries[state_->prefiltered[static_cast<std::size_t>(candidate)]].searched = false;
    }
  }

  // Searches one rule from offset here; RE2 rules report offsets, other rules a token.
  void search(Cached& c, std::size_t here, bool lineStart) {
    c.searched = true;
    if (c.info->fast) {
      c.matched = c.info->fast->find(line_.substr(here), lineStart, c.found);
      if (!c.matched) return;
      rebase(c.found, here);
      c.at = c.found.at;
      c.size = consumedBy(*c.info->rule, c.found);
      return;
    }
    c.token = srchilite::HighlightToken();
    srchilite::MatchingParameters params;
    params.beginningOfLine = lineStart;
    auto* rule = const_cast<srchilite::HighlightRule*>(c.info->rule);
    c.matched = rule->tryToMatch(copy_->begin() + static_cast<std::ptrdiff_t>(here), copy_->end(),
                                 c.token, params);
    c.at = here + c.token.prefix.size();
    c.size = c.token.matchedSize;
  }

  // What a match consumes: the whole match, or for a rule of several elements the groups
  // that took part, as source-highlight counts it.
  static std::size_t consumedBy(const srchilite::HighlightRule& rule, const RuleMatch& m) {
    if (rule.getElemList().size() <= 1) return m.length;
    std::size_t size = 0;
    for (std::size_t i = 0; i < m.groups.size() && i < rule.getElemList().size(); ++i) {
      if (m.groups[i].second != std::string_view::npos) size += m.groups[i].second;
    }
    return size;
  }

  // RE2 reports offsets from the start of the search; the scan counts from the line's start.
  static void rebase(RuleMatch& m, std::size_t offset) {
    m.at += offset;
    for (auto& g : m.groups) {
      if (g.second != std::string_view::npos) g.first += offset;
    }
  }

  // The match that source-highlight would pick at offset here: the first rule in order that
  // matches after nothing but blanks, else the match that starts first, the longer one on a
  // tie, then the earlier rule. A rule's match is reused until the scan passes its start; a
  // rule that found nothing in the rest of the line is not asked again for the line and state.
  const Cached* bestMatch(std::size_t here, bool lineStart) {
    const Cached* best = nullptr;
    for (Cached& c : *cache_) {
      if (!c.searched || (c.matched && c.at < here)) search(c, here, lineStart);
      if (!c.matched) continue;
      if (onlyBlanks(line_.substr(here, c.at - here))) return &c;
      if (best == nullptr || c.at < best->at || (c.at == best->at && c.size > best->size)) {
        best = &c;
      }
    }
    return best;
  }

  // Blanks as source-highlight counts them before a match.
  static bool onlyBlanks(std::string_view text) {
    return text.find_first_not_of(" \t\v") == std::string_view::npos;
  }

  void emitGroups(const RuleInfo& info, const RuleMatch& m) {
    if (info.elements.size() <= 1) {
      emit(info.elements.front(), m.at, m.length);
      return;
    }
    for (std::size_t i = 0; i < m.groups.size() && i < info.elements.size(); ++i) {
      if (m.groups[i].second != std::string_view::npos) {
        emit(info.elements[i], m.groups[i].first, m.groups[i].second);
      }
    }
  }

  // The pieces of a Boost rule's token, which follow each other from the match's start.
  void emitPieces(const RuleInfo& info, const srchilite::HighlightToken& token, std::size_t at) {
    const srchilite::ElemList& names = info.rule->getElemList();
    for (const auto& [element, piece] : token.matched) {
      std::size_t k = 0;
      while (k < names.size() && names[k] != element) ++k;
      emit(k < info.elements.size() ? info.elements[k] : ElementRule{}, at, piece.size());
      at += piece.size();
    }
  }

  srchilite::MatchedSubExps subExpressions(const RuleMatch& m) const {
    srchilite::MatchedSubExps subExps;
    for (const auto& g : m.groups) {
      subExps.emplace_back(g.second == std::string_view::npos ? std::string_view()
                                                              : line_.substr(g.first, g.second));
    }
    return subExps;
  }

  // Enters or leaves states as the matched rule says; true when the state changed.
  bool follow(const srchilite::HighlightRule& rule, const srchilite::MatchedSubExps& subExps) {
    HighlightStatePtr next = rule.isNested() ? current_ : rule.getNextState();
    if (next) {
      if (next->getNeedsReferenceReplacement()) {
        // The state's rules refer to text the entering rule matched (a raw string's closing
        // delimiter): work on a copy with those references filled in.
        if (next->getOriginalState()) next = next->getOriginalState();
        HighlightStatePtr filled(new srchilite::HighlightState(*next));
        filled->setOriginalState(next);
        filled->replaceReferences(subExps);
        next = filled;
      }
      if (stack_.size() >= kMaxStateDepth) throw LineLoop();
      stack_.push_back(current_);
      current_ = next;
      return true;
    }
    int level = rule.getExitLevel();
    if (level == 0) return false;
    if (level < 0) {
      restart();
      return true;
    }
    // The bottom of the stack is the start state, so leaving more states than were entered
    // ends there.
    for (int i = 0; i < level && !stack_.empty(); ++i) {
      current_ = stack_.back();
      stack_.pop_back();
    }
    return true;
  }

  // One piece of the line, typed by its element's mapping.
  void emit(const ElementRule& rule, std::size_t from, std::size_t length) {
    if (length == 0) return;
    TokenType type = resolveElement(rule, line_.substr(from, length), state_->insideComment);
    sink_.add(type, offset_ + from, length);
  }

  const Compiled& compiled_;
  TokenSink& sink_;
  HighlightStatePtr current_;
  const StateInfo* state_ = nullptr;  // that of current_
  std::vector<HighlightStatePtr> stack_;
  std::unordered_map<unsigned, StateInfo> extraStates_;
  std::unordered_map<unsigned, LineCache> caches_;
  std::vector<Cached>* cache_ = nullptr;  // that of the current state
  std::uint64_t lineNumber_ = 0;
  std::vector<int> candidates_;
  std::string_view line_;
  const std::string* copy_ = nullptr;
  std::size_t offset_ = 0;
};

}  // namespace

// source-highlight's definition parser leaks a little of every file it reads (once per
// language, since we keep what it builds). Sanitizer builds of every program that highlights
// would fail on it, so leak checking skips that library; everything else is still checked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PYX_HIGHLIGHT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PYX_HIGHLIGHT_ASAN)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libsource-highlight\n";
}
#endif

sys::Result<std::vector<TokenSpan>> tokenSpans(const Lexer& lexer, std::string_view code) {
  std::vector<TokenSpan> tokens;
  if (lexer.definitionFile().empty()) {
    if (!code.empty()) tokens.push_back({TokenType::Text, 0, code.size()});
    return tokens;
  }
  auto compiled = compiledFor(lexer);
  if (!compiled) return std::unexpected(compiled.error());

  // Real code has a token every few bytes; growing the list from empty would copy it often.
  tokens.reserve(code.size() / kBytesPerTokenGuess + 1);
  TokenSink sink(tokens);
  Scanner scanner(**compiled, sink);
  std::string copy;
  std::size_t offset = 0;
  while (offset < code.size()) {
    std::size_t end = code.find('\n', offset);
    std::size_t stop = end == std::string_view::npos ? code.size() : end;
    std::string_view text = code.substr(offset, stop - offset);
    if (text.size() > kMaxHighlightedLine) {
      sink.add(TokenType::Text, offset, text.size());
    } else {
      TokenSink::Mark mark = sink.mark();
      if (!(*compiled)->allFast) copy.assign(text);
      try {
        scanner.scanLine(text, (*compiled)->allFast ? nullptr : &copy, offset);
      } catch (const std::exception&) {
        // A loop in the definition, or Boost giving up on a regular expression (its
        // complexity limit): the line stays plain and the next one starts afresh.
        scanner.restart();
        sink.replaceSince(mark, offset, text.size());
      }
    }
    if (end == std::string_view::npos) break;
    sink.add(scanner.lineEndType(), end, 1);
    offset = end + 1;
  }
  return tokens;
}

sys::Result<std::vector<Token>> tokenise(const Lexer& lexer, std::string_view code) {
  auto spans = tokenSpans(lexer, code);
  if (!spans) return std::unexpected(spans.error());
  std::vector<Token> tokens;
  tokens.reserve(spans->size());
  for (const TokenSpan& span : *spans) {
    tokens.push_back({span.type, std::string(code.substr(span.offset, span.length))});
  }
  return tokens;
}

}  // namespace pyx::highlight
