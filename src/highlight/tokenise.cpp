// Tokenising with source-highlight's compiled language definitions. The definitions give a
// graph of states, each with an ordered list of regular-expression rules; we drive that graph
// ourselves, one line at a time, the way source-highlight's own highlighter does, with one
// difference that matters for speed: a rule's next match in the line is remembered until the
// scan passes it, instead of searching every rule again after every token.
#include <srchilite/highlightbuilderexception.h>
#include <srchilite/highlightrule.h>
#include <srchilite/highlightstate.h>
#include <srchilite/highlighttoken.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/matchingparameters.h>
#include <srchilite/parserexception.h>
#include <srchilite/regexrulefactory.h>

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "highlight/definition_files.h"
#include "highlight/elements.h"
#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

using srchilite::HighlightStatePtr;

// Lines longer than this are written as plain text: a definition's regular expressions may
// backtrack over the whole rest of the line from every place they are tried (minified files,
// embedded data).
constexpr std::size_t kMaxHighlightedLine = 64 * 1024;

// States entered or left without consuming text, per line, before the line is given up as
// looping (a definition whose rules bounce between states on an empty match).
constexpr std::size_t kMaxEmptySteps = 64;

// State nesting beyond this is a runaway definition ("nested" rules on every character).
constexpr std::size_t kMaxStateDepth = 256;

// One compiled language: the start state and the token type of each element name.
struct Compiled {
  HighlightStatePtr start;
  std::unordered_map<std::string, ElementRule> rules;

  ElementRule ruleFor(const std::string& element) const {
    auto it = rules.find(element);
    return it == rules.end() ? ElementRule{} : it->second;
  }
};

struct CompiledCache {
  std::mutex mutex;
  srchilite::RegexRuleFactory factory;
  srchilite::LangDefManager manager{&factory};
  // By definition file, not by Lexer address: callers may make short-lived Lexers of their own.
  std::map<std::string, std::shared_ptr<const Compiled>, std::less<>> byFile;
};

CompiledCache& cache() {
  static CompiledCache c;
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
  for (std::string_view element : knownElements()) {
    compiled->rules.emplace(std::string(element), elementRule(file, element));
  }
  c.byFile.emplace(lexer.definitionFile(), compiled);
  return compiled;
}

bool isLiteral(TokenType type) {
  TokenType family = parentOf(type);
  return type == TokenType::Comment || type == TokenType::String || family == TokenType::Comment ||
         family == TokenType::String;
}

// Appends pieces to the token list, merging a piece into the last token of the same type.
class TokenSink {
 public:
  explicit TokenSink(std::vector<Token>& tokens) : tokens_(tokens) {}

  void add(TokenType type, std::string_view text) {
    if (text.empty()) return;
    if (!tokens_.empty() && tokens_.back().type == type) {
      tokens_.back().text.append(text);
    } else {
      tokens_.push_back({type, std::string(text)});
    }
  }

  // Marks the start of a line so that it can be replaced by plain text later.
  struct Mark {
    std::size_t index, length;
  };
  Mark mark() const {
    if (tokens_.empty()) return {0, 0};
    return {tokens_.size() - 1, tokens_.back().text.size()};
  }

  // Drops everything added since the mark and adds the line as one Text piece.
  void replaceSince(Mark m, std::string_view line) {
    if (m.index < tokens_.size()) {
      tokens_[m.index].text.resize(m.length);
      tokens_.resize(tokens_[m.index].text.empty() ? m.index : m.index + 1);
    }
    add(TokenType::Text, line);
  }

 private:
  std::vector<Token>& tokens_;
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

  // Highlights one line (without its line end).
  void scanLine(const std::string& line) {
    std::ptrdiff_t here = 0;
    srchilite::MatchingParameters params;
    params.beginningOfLine = true;
    std::size_t emptySteps = 0;
    caches_.clear();
    cache_ = &stateCache();
    for (;;) {
      const Cached* match = bestMatch(line, here, params);
      if (match == nullptr) {
        emit(current_->getDefaultElement(), std::string_view(line).substr(here));
        return;
      }
      const srchilite::HighlightToken& token = match->token;
      std::ptrdiff_t gap = match->at - here;
      emit(current_->getDefaultElement(), std::string_view(line).substr(here, gap));
      for (const auto& [element, text] : token.matched) emit(element, text);
      std::ptrdiff_t consumed = gap + static_cast<std::ptrdiff_t>(token.matchedSize);
      bool moved = follow(token);
      if (consumed == 0 && (!moved || ++emptySteps > kMaxEmptySteps)) throw LineLoop();
      if (consumed > 0) params.beginningOfLine = false;
      here += consumed;
      if (moved) cache_ = &stateCache();
    }
  }

  // Back to the start state after a line had to be given up.
  void restart() {
    stack_.clear();
    current_ = compiled_.start;
  }

  // The type a line end takes: that of an open comment or string, plain text otherwise.
  TokenType lineEndType() const {
    if (stack_.empty()) return TokenType::Text;
    TokenType type = compiled_.ruleFor(current_->getDefaultElement()).type;
    return isLiteral(type) ? type : TokenType::Text;
  }

 private:
  // The next match of one rule of the current state in the current line.
  struct Cached {
    bool searched = false;
    bool found = false;
    std::ptrdiff_t at = 0;  // offset of the match in the line
    srchilite::HighlightToken token;
  };

  // The remembered matches of the current state; a state left and entered again within the
  // line finds its own still valid, which keeps lines with many strings linear.
  std::vector<Cached>& stateCache() {
    // Keyed by id, not address: a state copy made for one raw string may reuse the address of
    // an earlier copy that waited for another delimiter.
    std::vector<Cached>& cache = caches_[current_->getId()];
    if (cache.empty()) cache.resize(current_->getRuleList().size());
    return cache;
  }

  // The match that source-highlight would pick at offset here: the first rule in order that
  // matches after nothing but blanks, else the match that starts first, the longer one on a
  // tie, then the earlier rule. A rule's match is reused until the scan passes its start; a
  // rule that found nothing in the rest of the line is not asked again for the line and state.
  const Cached* bestMatch(const std::string& line, std::ptrdiff_t here,
                          const srchilite::MatchingParameters& params) {
    const srchilite::RuleList& rules = current_->getRuleList();
    std::vector<Cached>& cache = *cache_;
    const Cached* best = nullptr;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      Cached& c = cache[i];
      if (!c.searched || (c.found && c.at < here)) {
        c.searched = true;
        c.token = srchilite::HighlightToken();
        c.found = rules[i]->tryToMatch(line.begin() + here, line.end(), c.token, params);
        c.token.rule = rules[i].get();  // the rule does not name itself in the token
        c.at = here + static_cast<std::ptrdiff_t>(c.token.prefix.size());
      }
      if (!c.found) continue;
      if (onlyBlanks(std::string_view(line).substr(here, c.at - here))) return &c;
      if (best == nullptr || c.at < best->at ||
          (c.at == best->at && c.token.matchedSize > best->token.matchedSize)) {
        best = &c;
      }
    }
    return best;
  }

  // Blanks as source-highlight counts them before a match.
  static bool onlyBlanks(std::string_view text) {
    return text.find_first_not_of(" \t\v") == std::string_view::npos;
  }

  // Enters or leaves states as the matched rule says; true when the state changed.
  bool follow(const srchilite::HighlightToken& token) {
    const srchilite::HighlightRule& rule = *token.rule;
    HighlightStatePtr next = rule.isNested() ? current_ : rule.getNextState();
    if (next) {
      if (next->getNeedsReferenceReplacement()) {
        // The state's rules refer to text the entering rule matched (a raw string's closing
        // delimiter): work on a copy with those references filled in.
        if (next->getOriginalState()) next = next->getOriginalState();
        HighlightStatePtr filled(new srchilite::HighlightState(*next));
        filled->setOriginalState(next);
        filled->replaceReferences(token.matchedSubExps);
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

  void emit(const std::string& element, std::string_view text) {
    if (text.empty()) return;
    bool insideComment = current_->getDefaultElement() == "comment";
    sink_.add(resolveElement(compiled_.ruleFor(element), text, insideComment), text);
  }

  const Compiled& compiled_;
  TokenSink& sink_;
  HighlightStatePtr current_;
  std::vector<HighlightStatePtr> stack_;
  std::unordered_map<unsigned, std::vector<Cached>> caches_;
  std::vector<Cached>* cache_ = nullptr;  // that of the current state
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

sys::Result<std::vector<Token>> tokenise(const Lexer& lexer, std::string_view code) {
  std::vector<Token> tokens;
  if (lexer.definitionFile().empty()) {
    if (!code.empty()) tokens.push_back({TokenType::Text, std::string(code)});
    return tokens;
  }
  auto compiled = compiledFor(lexer);
  if (!compiled) return std::unexpected(compiled.error());

  TokenSink sink(tokens);
  Scanner scanner(**compiled, sink);
  std::string line;
  while (!code.empty()) {
    std::size_t end = code.find('\n');
    std::string_view text = code.substr(0, end);
    if (text.size() > kMaxHighlightedLine) {
      sink.add(TokenType::Text, text);
    } else {
      TokenSink::Mark mark = sink.mark();
      line.assign(text);
      try {
        scanner.scanLine(line);
      } catch (const std::exception&) {
        // A loop in the definition, or boost giving up on a regular expression (its
        // complexity limit): the line stays plain and the next one starts afresh.
        scanner.restart();
        sink.replaceSince(mark, text);
      }
    }
    if (end == std::string_view::npos) break;
    sink.add(scanner.lineEndType(), "\n");
    code.remove_prefix(end + 1);
  }
  return tokens;
}

}  // namespace pyx::highlight
