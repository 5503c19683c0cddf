#include "highlight/re2_translate.h"

#include <vector>

#include "highlight/pattern_syntax.h"

namespace pyx::highlight {

namespace {

// An assertion that never holds: what "^" becomes where the search does not start a line.
constexpr std::string_view kNever = "\\B\\b";
// Boost's \s in the C locale; RE2's lacks the vertical tab.
constexpr std::string_view kSpaceClass = "\\t\\n\\v\\f\\r ";

// Whether every character a bracket expression admits is a word character.
bool classOfWordChars(std::string_view cls) {
  if (cls.size() < 3 || cls[1] == '^') return false;
  for (std::size_t i = 1; i + 1 < cls.size();) {
    if (cls[i] == '[' && cls[i + 1] == ':') {
      const std::size_t close = cls.find(":]", i);
      const std::string_view name = cls.substr(i + 2, close - i - 2);
      if (name != "alpha" && name != "alnum" && name != "digit" && name != "upper" &&
          name != "lower" && name != "xdigit" && name != "word") {
        return false;
      }
      i = close + 2;
    } else if (cls[i] == '\\') {
      if (cls[i + 1] != 'w' && cls[i + 1] != 'd' && cls[i + 1] != '_') return false;
      i += 2;
    } else if (i + 3 < cls.size() && cls[i + 1] == '-') {
      const char from = cls[i];
      const char to = cls[i + 2];
      const bool oneKind = from <= to && ((isDigit(from) && isDigit(to)) ||
                                          (from >= 'a' && to <= 'z') || (from >= 'A' && to <= 'Z'));
      if (!oneKind) return false;
      i += 3;
    } else {
      if (!isWordChar(cls[i])) return false;
      ++i;
    }
  }
  return true;
}

bool alternativesAtEdge(std::string_view pattern, std::size_t from, std::size_t to, bool first);

// Whether every text the item matches begins (first) or ends (!first) with a word character.
bool itemAtEdgeIsWord(std::string_view pattern, const Item& item, bool first) {
  if (item.optional) return false;
  const std::string_view atom = pattern.substr(item.start, item.end - item.start);
  switch (atom.front()) {
    case '\\':
      return atom[1] == 'w' || atom[1] == 'd' || atom[1] == '_';
    case '[':
      return classOfWordChars(atom);
    case '(': {
      if (atom.starts_with("(?") && !atom.starts_with("(?:")) return false;
      const std::size_t content = item.start + (atom.starts_with("(?:") ? 3 : 1);
      return alternativesAtEdge(pattern, content, item.end - 1, first);
    }
    default:
      return isWordChar(atom.front());
  }
}

bool sequenceAtEdgeIsWord(std::string_view pattern, std::size_t from, std::size_t to, bool first);

// Whether every alternative of pattern[from, to) begins (first) or ends (!first) with a word
// character.
bool alternativesAtEdge(std::string_view pattern, std::size_t from, std::size_t to, bool first) {
  std::size_t alternativeStart = from;
  for (std::size_t i = from; i <= to;) {
    if (i == to || pattern[i] == '|') {
      if (!sequenceAtEdgeIsWord(pattern, alternativeStart, i, first)) return false;
      alternativeStart = ++i;
      continue;
    }
    const std::optional<Item> item = itemAt(pattern, i);
    if (!item || item->next > to) return false;
    i = item->next;
  }
  return true;
}

// Where the alternative that runs through pattern[i] ends: the "|" or ")" of its level, or the
// end of the expression.
std::size_t alternativeEnd(std::string_view pattern, std::size_t i) {
  while (i < pattern.size() && pattern[i] != '|' && pattern[i] != ')') {
    std::optional<Item> item = itemAt(pattern, i);
    if (!item) return i;
    i = item->next;
  }
  return i;
}

// Whether every text the sequence pattern[from, to) matches begins (first) or ends (!first)
// with a word character: the items at that edge that may be absent must all have one there,
// and so must the nearest item that is always present.
bool sequenceAtEdgeIsWord(std::string_view pattern, std::size_t from, std::size_t to, bool first) {
  std::vector<Item> items;
  for (std::size_t i = from; i < to;) {
    std::optional<Item> item = itemAt(pattern, i);
    if (!item || item->next > to) return false;
    items.push_back(*item);
    i = item->next;
  }
  if (!first) std::reverse(items.begin(), items.end());
  for (Item item : items) {
    const bool optional = item.optional;
    item.optional = false;
    if (!itemAtEdgeIsWord(pattern, item, first)) return false;
    if (!optional) return true;
  }
  return false;  // every item may be absent
}

// The translation of one escape outside a bracket expression; false when RE2 has no equal.
bool translateEscape(char c, std::string& out) {
  switch (c) {
    case '`':
    case 'A':
      out += "\\A";
      return true;
    case '\'':
    case 'z':
    case 'Z':  // the searched text never holds a line end
      out += "\\z";
      return true;
    case 's':
      out.append("[").append(kSpaceClass).append("]");
      return true;
    case 'S':
      out.append("[^").append(kSpaceClass).append("]");
      return true;
    case 'b':
    case 'B':
    case 'd':
    case 'D':
    case 'w':
    case 'W':
    case 't':
    case 'n':
    case 'r':
    case 'f':
    case 'v':
    case 'a':
    case 'x':
    case 'Q':
    case 'E':
      out += '\\';
      out += c;
      return true;
    default:
      // Any other letter or digit is a back-reference or an escape RE2 reads otherwise.
      if (isAlpha(c) || isDigit(c)) return false;
      out += '\\';
      out += c;
      return true;
  }
}

// Copies the bracket expression starting at pattern[i] ('['); returns the position after it,
// or 0 when RE2 cannot take it.
std::size_t translateClass(std::string_view pattern, std::size_t i, std::string& out) {
  out += '[';
  ++i;
  if (i < pattern.size() && pattern[i] == '^') out += pattern[i++];
  // A ']' right at the start is a member.
  if (i < pattern.size() && pattern[i] == ']') {
    out += "\\]";
    ++i;
  }
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == ']') {
      out += ']';
      return i + 1;
    }
    if (c == '[' && i + 1 < pattern.size()) {
      char kind = pattern[i + 1];
      if (kind == ':') {
        std::size_t close = pattern.find(":]", i + 2);
        if (close == std::string_view::npos) return 0;
        out.append(pattern.substr(i, close + 2 - i));
        i = close + 2;
        continue;
      }
      if (kind == '=' || kind == '.') return 0;  // collating elements
      out += "\\[";
      ++i;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return 0;
      char e = pattern[i + 1];
      if (e == 's') {
        out += kSpaceClass;
      } else {
        // Class escapes, control characters, hex and escaped punctuation mean the same to RE2;
        // any other letter or digit is an assertion or reference that it reads otherwise.
        const bool same = std::string_view("dwtnrfvax").find(e) != std::string_view::npos ||
                          !(isAlpha(e) || isDigit(e));
        if (!same) return 0;
        out += '\\';
        out += e;
      }
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return 0;
}

// The expression in RE2's syntax. A "\<" at position `wordStartAt` that RE2 cannot express
// becomes a word boundary and sets `checkWordStart`: the match must then start on a word
// character, which the caller verifies.
std::optional<std::string> translatePlain(std::string_view pattern, bool caretMatches,
                                          std::size_t wordStartAt = std::string_view::npos,
                                          bool* checkWordStart = nullptr) {
  std::string out;
  out.reserve(pattern.size() + 8);
  bool afterQuantifier = false;
  // Where the alternative being read starts, in each open group.
  std::vector<std::size_t> alternative{0};
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    bool quantifier = false;
    switch (c) {
      case '\\':
        if (i + 1 < pattern.size() && (pattern[i + 1] == '<' || pattern[i + 1] == '>')) {
          // Boost's start and end of a word are RE2's word boundary when a word character
          // stands on their inner side whatever the text.
          const bool start = pattern[i + 1] == '<';
          std::size_t end = start ? alternativeEnd(pattern, i + 2) : i;
          if (!sequenceAtEdgeIsWord(pattern, start ? i + 2 : alternative.back(), end, start)) {
            if (!start || i != wordStartAt || checkWordStart == nullptr) return std::nullopt;
            *checkWordStart = true;
          }
          out += "\\b";
          i += 2;
          break;
        }
        if (i + 1 >= pattern.size() || !translateEscape(pattern[i + 1], out)) return std::nullopt;
        if (pattern[i + 1] == 'Q') {
          // Quoted text runs to \E as it is.
          std::size_t end = pattern.find("\\E", i + 2);
          if (end == std::string_view::npos) return std::nullopt;
          out.append(pattern.substr(i + 2, end + 2 - (i + 2)));
          i = end + 2;
          afterQuantifier = false;
          continue;
        }
        i += 2;
        break;
      case '[':
        i = translateClass(pattern, i, out);
        if (i == 0) return std::nullopt;
        break;
      case '(':
        if (i + 1 < pattern.size() && pattern[i + 1] == '?') {
          // Only non-capturing groups: look-around, atomic groups, named groups, comments and
          // flags have no exact RE2 form here.
          if (i + 2 >= pattern.size() || pattern[i + 2] != ':') return std::nullopt;
          out += "(?:";
          i += 3;
        } else {
          out += c;
          ++i;
        }
        alternative.push_back(i);
        break;
      case ')':
        if (alternative.size() > 1) alternative.pop_back();
        out += c;
        ++i;
        break;
      case '|':
        alternative.back() = i + 1;
        out += c;
        ++i;
        break;
      case '^':
        if (caretMatches) {
          out += c;
        } else {
          out += kNever;
        }
        ++i;
        break;
      case '{': {
        // A repetition; "{,n}" means something else to each engine.
        if (i + 1 < pattern.size() && pattern[i + 1] == ',') return std::nullopt;
        std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) return std::nullopt;
        out.append(pattern.substr(i, close + 1 - i));
        i = close + 1;
        quantifier = true;
        break;
      }
      case '*':
      case '?':
        out += c;
        ++i;
        quantifier = true;
        break;
      case '+':
        if (afterQuantifier) return std::nullopt;  // possessive
        out += c;
        ++i;
        quantifier = true;
        break;
      default:
        out += c;
        ++i;
        break;
    }
    // A lazy "?" after a quantifier is itself no quantifier for the possessive check.
    afterQuantifier = quantifier && !(c == '?' && afterQuantifier);
  }
  return out;
}

enum class GroupKind : std::uint8_t { Plain, Ahead, NotAhead, Behind, NotBehind };

// One parenthesised group of an expression.
struct Group {
  std::size_t open = 0;     // position of "("
  std::size_t content = 0;  // where its content starts
  std::size_t close = 0;    // position of ")"
  int parent = -1;
  GroupKind kind = GroupKind::Plain;
  bool alternatives = false;  // "|" at its own level
};

struct Groups {
  std::vector<Group> list;
  bool rootAlternatives = false;
};

std::optional<Groups> groupsOf(std::string_view pattern) {
  Groups groups;
  std::vector<int> open;
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 < pattern.size() && pattern[i + 1] == 'Q') {
        std::size_t end = pattern.find("\\E", i + 2);
        if (end == std::string_view::npos) return std::nullopt;
        i = end + 2;
      } else {
        i += 2;
      }
    } else if (c == '[') {
      i = skipClass(pattern, i);
      if (i == std::string_view::npos) return std::nullopt;
    } else if (c == '(') {
      Group group;
      group.open = i;
      group.parent = open.empty() ? -1 : open.back();
      std::string_view start = pattern.substr(i, 4);
      if (start.starts_with("(?=")) {
        group.kind = GroupKind::Ahead;
        group.content = i + 3;
      } else if (start.starts_with("(?!")) {
        group.kind = GroupKind::NotAhead;
        group.content = i + 3;
      } else if (start == "(?<=") {
        group.kind = GroupKind::Behind;
        group.content = i + 4;
      } else if (start == "(?<!") {
        group.kind = GroupKind::NotBehind;
        group.content = i + 4;
      } else {
        group.content = start.starts_with("(?:") ? i + 3 : i + 1;
      }
      open.push_back(static_cast<int>(groups.list.size()));
      groups.list.push_back(group);
      i = group.content;
    } else if (c == ')') {
      if (open.empty()) return std::nullopt;
      groups.list[static_cast<std::size_t>(open.back())].close = i;
      open.pop_back();
      ++i;
    } else {
      if (c == '|') {
        if (open.empty()) {
          groups.rootAlternatives = true;
        } else {
          groups.list[static_cast<std::size_t>(open.back())].alternatives = true;
        }
      }
      ++i;
    }
  }
  if (!open.empty()) return std::nullopt;
  return groups;
}

// A look-behind that starts the expression, or a look-ahead that ends it: nothing stands
// between it and that end but the parentheses of the groups around it, and none of those
// groups (nor the whole expression) offers another way that it would not apply to.
bool atEdge(const Groups& groups, std::size_t index, bool leading, std::size_t size) {
  if (groups.rootAlternatives) return false;
  const Group* group = &groups.list[index];
  for (;;) {
    if (group->parent < 0) return leading ? group->open == 0 : group->close + 1 == size;
    const Group& parent = groups.list[static_cast<std::size_t>(group->parent)];
    if (parent.alternatives || parent.kind != GroupKind::Plain) return false;
    if (leading ? parent.content != group->open : group->close + 1 != parent.close) return false;
    group = &parent;
  }
}

// The characters a one-character expression does not match, or nothing when it may match
// more than one character.
std::optional<std::string> complementOfOne(std::string_view atom) {
  if (atom.empty()) return std::nullopt;
  if (atom.front() == '[') {
    if (skipClass(atom, 0) != atom.size()) return std::nullopt;
    // Dropping the caret, or adding one after the bracket.
    std::string out(atom.size() > 2 && atom[1] == '^' ? "[" : "[^");
    out += atom.substr(out.size() == 1 ? 2 : 1);
    return out;
  }
  if (atom.size() == 2 && atom[0] == '\\') {
    switch (atom[1]) {
      case 'w':
        return "\\W";
      case 'W':
        return "\\w";
      case 'd':
        return "\\D";
      case 'D':
        return "\\d";
      case 's':
        return "\\S";
      case 'S':
        return "\\s";
      default:
        if (isAlpha(atom[1]) || isDigit(atom[1])) return std::nullopt;
        return "[^" + std::string(atom) + "]";
    }
  }
  if (atom.size() == 1 &&
      std::string_view(".^$|()*+?{}\\").find(atom[0]) == std::string_view::npos) {
    return "[^" + std::string(atom) + "]";
  }
  return std::nullopt;
}

// What a look-around at an edge becomes: the text it looks at, consumed. A refusing one takes
// any other character, or the edge of the searched text.
std::optional<std::string> consumedForm(std::string_view pattern, const Group& group,
                                        bool caretMatches) {
  std::string_view inside = pattern.substr(group.content, group.close - group.content);
  bool refusing = group.kind == GroupKind::NotAhead || group.kind == GroupKind::NotBehind;
  if (!refusing) {
    std::optional<std::string> t = translatePlain(inside, caretMatches);
    if (!t) return std::nullopt;
    return "(?:" + *t + ")";
  }
  std::optional<std::string> other = complementOfOne(inside);
  if (!other) return std::nullopt;
  std::optional<std::string> t = translatePlain(*other, caretMatches);
  if (!t) return std::nullopt;
  return group.kind == GroupKind::NotAhead ? "(?:" + *t + "|\\z)" : "(?:\\A|" + *t + ")";
}

// The position of a "\<" that starts every match: nothing but the openings of groups without
// alternatives before it, and no alternative at the top. Npos when there is none.
std::size_t leadingWordStart(std::string_view pattern, const Groups& groups) {
  if (groups.rootAlternatives) return std::string_view::npos;
  std::size_t i = 0;
  for (bool opened = true; opened;) {
    opened = false;
    for (const Group& g : groups.list) {
      if (g.open == i && g.kind == GroupKind::Plain && !g.alternatives) {
        i = g.content;
        opened = true;
        break;
      }
    }
  }
  return pattern.substr(i, 2) == "\\<" ? i : std::string_view::npos;
}

}  // namespace

std::optional<Translation> translatePattern(std::string_view pattern, bool caretMatches) {
  std::optional<Groups> groups = groupsOf(pattern);
  if (!groups) return std::nullopt;
  const Group* behind = nullptr;
  const Group* ahead = nullptr;
  for (std::size_t i = 0; i < groups->list.size(); ++i) {
    const Group& g = groups->list[i];
    bool isBehind = g.kind == GroupKind::Behind || g.kind == GroupKind::NotBehind;
    bool isAhead = g.kind == GroupKind::Ahead || g.kind == GroupKind::NotAhead;
    if (isBehind && !behind && atEdge(*groups, i, true, pattern.size())) behind = &g;
    if (isAhead && atEdge(*groups, i, false, pattern.size())) ahead = &g;
  }
  // A look-ahead ends the expression, so removing it moves nothing before it.
  const std::size_t wordStartAt =
      behind ? std::string_view::npos : leadingWordStart(pattern, *groups);
  Translation translation;
  if (!behind && !ahead) {
    std::optional<std::string> plain =
        translatePlain(pattern, caretMatches, wordStartAt, &translation.checkWordStart);
    if (!plain) return std::nullopt;
    translation.pattern = std::move(*plain);
    return translation;
  }
  // The rest of the expression, without the look-arounds, is what Boost reports as the match.
  std::string body(pattern);
  if (ahead) body.erase(ahead->open, ahead->close + 1 - ahead->open);
  if (behind) body.erase(behind->open, behind->close + 1 - behind->open);
  std::optional<std::string> head =
      translatePlain(body, caretMatches, wordStartAt, &translation.checkWordStart);
  if (!head) return std::nullopt;
  if (behind) {
    std::optional<std::string> before = consumedForm(pattern, *behind, caretMatches);
    if (!before) return std::nullopt;
    translation.pattern += *before;
  }
  translation.pattern += "(" + *head + ")";
  if (ahead) {
    std::optional<std::string> after = consumedForm(pattern, *ahead, caretMatches);
    if (!after) return std::nullopt;
    translation.pattern += *after;
  }
  translation.matchInGroup = true;
  return translation;
}

RE2::Options highlightOptions() {
  RE2::Options options;
  // Boost matches bytes, and so does RE2 over Latin-1: malformed UTF-8 is just more bytes.
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  options.set_dot_nl(true);
  return options;
}

std::string relaxAssertions(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      char e = pattern[i + 1];
      if (e == 'b' || e == 'B' || e == 'A' || e == 'z') {
        i += 2;
        continue;
      }
      std::size_t end = i + 2;
      if (e == 'Q') {
        std::size_t quoteEnd = pattern.find("\\E", i + 2);
        end = quoteEnd == std::string_view::npos ? pattern.size() : quoteEnd + 2;
      }
      out.append(pattern.substr(i, end - i));
      i = end;
    } else if (c == '[') {
      std::size_t end = skipClass(pattern, i);
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i, end - i));
      i = end;
    } else {
      if (c != '^' && c != '$') out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace pyx::highlight
