#include "highlight/re2_rules.h"

#include <re2/re2.h>
#include <srchilite/regexhighlightrule.h>
#include <srchilite/regexpreprocessor.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace pyx::highlight {

namespace {

// An assertion that never holds: what "^" becomes where the search does not start a line.
constexpr std::string_view kNever = "\\B\\b";
// Boost's \s in the C locale; RE2's lacks the vertical tab.
constexpr std::string_view kSpaceClass = "\\t\\n\\v\\f\\r ";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWordChar(char c) {
  return isAlpha(c) || isDigit(c) || c == '_';
}

// The position after the bracket expression that starts at pattern[i], or npos.
std::size_t skipClass(std::string_view pattern, std::size_t i) {
  ++i;
  if (i < pattern.size() && pattern[i] == '^') ++i;
  if (i < pattern.size() && pattern[i] == ']') ++i;
  while (i < pattern.size()) {
    if (pattern[i] == ']') return i + 1;
    if (pattern[i] == '\\') {
      i += 2;
    } else if (pattern[i] == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
      std::size_t close = pattern.find(":]", i + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close + 2;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

// The position of the ")" that closes the group opened at pattern[i], or npos.
std::size_t closingParen(std::string_view pattern, std::size_t i) {
  int depth = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '[') {
      i = skipClass(pattern, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i;
    ++i;
  }
  return std::string_view::npos;
}

// One item of a sequence: an atom and the quantifier after it.
struct Item {
  std::size_t start = 0;
  std::size_t end = 0;    // of the atom
  std::size_t next = 0;   // after the quantifier
  bool optional = false;  // the quantifier allows no repetition
};

// The item at pattern[i], or nothing when it cannot be read.
std::optional<Item> itemAt(std::string_view pattern, std::size_t i) {
  if (i >= pattern.size()) return std::nullopt;
  Item item{i, i, i, false};
  const char c = pattern[i];
  if (c == '\\') {
    if (i + 1 >= pattern.size()) return std::nullopt;
    item.end = i + 2;
  } else if (c == '[') {
    item.end = skipClass(pattern, i);
  } else if (c == '(') {
    const std::size_t close = closingParen(pattern, i);
    item.end = close == std::string_view::npos ? close : close + 1;
  } else if (std::string_view("|)*+?{").find(c) != std::string_view::npos) {
    return std::nullopt;
  } else {
    item.end = i + 1;
  }
  if (item.end == std::string_view::npos) return std::nullopt;
  std::size_t q = item.end;
  if (q < pattern.size()) {
    if (pattern[q] == '*' || pattern[q] == '?') {
      item.optional = true;
      ++q;
    } else if (pattern[q] == '+') {
      ++q;
    } else if (pattern[q] == '{') {
      const std::size_t close = pattern.find('}', q);
      if (close == std::string_view::npos) return std::nullopt;
      item.optional = q + 1 < pattern.size() && pattern[q + 1] == '0';
      q = close + 1;
    }
    // A lazy or possessive mark after a quantifier.
    if (q > item.end && q < pattern.size() && (pattern[q] == '?' || pattern[q] == '+')) ++q;
  }
  item.next = q;
  return item;
}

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
      } else if (e == 'd' || e == 'w' || e == 't' || e == 'n' || e == 'r' || e == 'f' || e == 'v' ||
                 e == 'a' || e == 'x') {
        out += '\\';
        out += e;
      } else if (isAlpha(e) || isDigit(e)) {
        return 0;
      } else {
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

bool onlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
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
    if (atom.size() > 2 && atom[1] == '^') return "[" + std::string(atom.substr(2));
    return "[^" + std::string(atom.substr(1));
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

namespace {

using ByteSet = std::bitset<256>;

// The POSIX classes as Boost reads them in the C locale: ASCII only.
bool isPosixMember(std::string_view name, unsigned char c) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  if (name == "alpha") return alpha;
  if (name == "digit") return digit;
  if (name == "alnum") return alpha || digit;
  if (name == "word") return alpha || digit || c == '_';
  if (name == "upper") return c >= 'A' && c <= 'Z';
  if (name == "lower") return c >= 'a' && c <= 'z';
  if (name == "xdigit") return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  if (name == "space") return c == ' ' || (c >= '\t' && c <= '\r');
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "punct") return c >= 0x21 && c <= 0x7E && !alpha && !digit;
  if (name == "print") return c >= 0x20 && c <= 0x7E;
  if (name == "graph") return c >= 0x21 && c <= 0x7E;
  if (name == "cntrl") return c < 0x20 || c == 0x7F;
  return false;
}

// The set of a class escape (\d, \w, \s and their complements) or of an escaped character.
std::optional<ByteSet> escapeSet(char e) {
  const std::string_view names = "dwsDWS";
  if (std::size_t k = names.find(e); k != std::string_view::npos) {
    const std::string_view posix = k % 3 == 0 ? "digit" : k % 3 == 1 ? "word" : "space";
    ByteSet set{};
    for (int c = 0; c < 256; ++c) {
      set[static_cast<std::size_t>(c)] =
          isPosixMember(posix, static_cast<unsigned char>(c)) != (k >= 3);
    }
    return set;
  }
  constexpr std::string_view kControls = "tnrfva";
  constexpr std::string_view kValues = "\t\n\r\f\v\a";
  ByteSet set{};
  if (std::size_t k = kControls.find(e); k != std::string_view::npos) {
    set[static_cast<unsigned char>(kValues[k])] = true;
    return set;
  }
  if (isAlpha(e) || isDigit(e)) return std::nullopt;  // assertions, references, hex, ...
  set[static_cast<unsigned char>(e)] = true;
  return set;
}

// The set of the bracket expression cls (brackets included).
std::optional<ByteSet> classSet(std::string_view cls) {
  ByteSet set{};
  std::size_t i = 1;
  const bool negated = i < cls.size() && cls[i] == '^';
  if (negated) ++i;
  while (i + 1 < cls.size()) {
    int low = -1;
    if (cls[i] == '[' && cls[i + 1] == ':') {
      const std::size_t close = cls.find(":]", i);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view name = cls.substr(i + 2, close - i - 2);
      for (int c = 0; c < 256; ++c) {
        if (isPosixMember(name, static_cast<unsigned char>(c)))
          set[static_cast<std::size_t>(c)] = true;
      }
      i = close + 2;
    } else if (cls[i] == '\\') {
      std::optional<ByteSet> escaped = escapeSet(cls[i + 1]);
      if (!escaped) return std::nullopt;
      int members = 0;
      for (int c = 0; c < 256; ++c) {
        if ((*escaped)[static_cast<std::size_t>(c)]) {
          set[static_cast<std::size_t>(c)] = true;
          low = c;
          ++members;
        }
      }
      if (members != 1) low = -1;  // a class escape cannot start a range
      i += 2;
    } else if (cls[i] == '[' && (cls[i + 1] == '=' || cls[i + 1] == '.')) {
      return std::nullopt;
    } else {
      low = static_cast<unsigned char>(cls[i]);
      set[static_cast<std::size_t>(low)] = true;
      ++i;
    }
    // A range: low '-' high, unless the '-' ends the class.
    if (low >= 0 && i + 2 < cls.size() && cls[i] == '-' && cls[i + 1] != ']') {
      int high = static_cast<unsigned char>(cls[i + 1]);
      std::size_t width = 1;
      if (cls[i + 1] == '\\') {
        std::optional<ByteSet> escaped = escapeSet(cls[i + 2]);
        if (!escaped) return std::nullopt;
        high = -1;
        for (int c = 0; c < 256; ++c) {
          if ((*escaped)[static_cast<std::size_t>(c)]) high = c;
        }
        width = 2;
      } else if (cls[i + 1] == '[') {
        return std::nullopt;
      }
      if (high < low) return std::nullopt;
      for (int c = low; c <= high; ++c) set[static_cast<std::size_t>(c)] = true;
      i += 1 + width;
    }
  }
  if (negated) set.flip();
  return set;
}

}  // namespace

std::optional<ByteSequence> byteSequenceOf(std::string_view pattern) {
  // Groups that wrap the whole expression change nothing.
  while (pattern.starts_with("(?:") && pattern.ends_with(")") &&
         closingParen(pattern, 0) == pattern.size() - 1) {
    pattern = pattern.substr(3, pattern.size() - 4);
  }
  ByteSequence sequence;
  if (pattern == "\\z" || pattern == "\\'") {
    sequence.endOfText = true;
    return sequence;
  }
  std::optional<ByteSet> alternatives;  // the union, while the expression is single characters
  bool hasAlternatives = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::optional<ByteSet> atom;
    std::size_t next = i + 1;
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return std::nullopt;
      atom = escapeSet(pattern[i + 1]);
      next = i + 2;
    } else if (c == '[') {
      next = skipClass(pattern, i);
      if (next == std::string_view::npos) return std::nullopt;
      atom = classSet(pattern.substr(i, next - i));
    } else if (c == '|') {
      hasAlternatives = true;
      if (sequence.atoms.size() != 1) return std::nullopt;
      if (!alternatives) alternatives = ByteSet{};
      for (int k = 0; k < 256; ++k) {
        if (sequence.atoms[0][static_cast<std::size_t>(k)])
          (*alternatives)[static_cast<std::size_t>(k)] = true;
      }
      sequence.atoms.clear();
      i = next;
      continue;
    } else if (std::string_view("()*+?{}^$.").find(c) != std::string_view::npos) {
      return std::nullopt;
    } else {
      atom = ByteSet{};
      (*atom)[static_cast<unsigned char>(c)] = true;
    }
    if (!atom) return std::nullopt;
    // A quantifier after the atom makes the length vary.
    if (next < pattern.size() &&
        std::string_view("*+?{").find(pattern[next]) != std::string_view::npos) {
      return std::nullopt;
    }
    sequence.atoms.push_back(*atom);
    i = next;
  }
  if (hasAlternatives) {
    if (sequence.atoms.size() != 1) return std::nullopt;
    for (int k = 0; k < 256; ++k) {
      if (sequence.atoms[0][static_cast<std::size_t>(k)])
        (*alternatives)[static_cast<std::size_t>(k)] = true;
    }
    sequence.atoms = {*alternatives};
  }
  if (sequence.atoms.empty()) return std::nullopt;
  return sequence;
}

std::size_t ByteSequence::find(std::string_view text) const {
  if (endOfText) return text.size();
  const std::size_t length = atoms.size();
  if (text.size() < length) return std::string_view::npos;
  const ByteSet& first = atoms.front();
  for (std::size_t i = 0; i + length <= text.size(); ++i) {
    if (!first[static_cast<unsigned char>(text[i])]) continue;
    std::size_t k = 1;
    while (k < length && atoms[k][static_cast<unsigned char>(text[i + k])]) ++k;
    if (k == length) return i;
  }
  return std::string_view::npos;
}

namespace {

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
    std::unique_ptr<Re2Rule> rule(new Re2Rule(std::string(pattern), nullptr, nullptr, {}));
    rule->bytes_ = std::move(bytes);
    return rule;
  }
  Compiled lineStart = compile(pattern, true);
  if (!lineStart.re) return nullptr;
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
  const int groups = wantGroups ? re.NumberOfCapturingGroups() : matchGroup_;
  // A few groups on the stack; the rare rule with more takes the heap.
  constexpr int kInlineGroups = 8;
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
    match.at = static_cast<std::size_t>(parts[matchGroup_].data() - text.data());
    // A boundary where a word ends is no start of a word: look further, with the text before
    // still in view.
    if (!checkWordStart_ || (match.at < text.size() && isWordChar(text[match.at]))) break;
    from = match.at + 1;
    if (from > text.size()) return false;
  }
  match.length = parts[matchGroup_].size();
  match.groups.clear();
  if (!wantGroups) return true;
  for (int g = matchGroup_ + 1; g <= groups; ++g) {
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
  if (!find(text, params.beginningOfLine, match)) return false;
  token.prefix = text.substr(0, match.at);
  token.suffix = text.substr(match.at + match.length);
  token.prefixOnlySpaces = onlyBlanks(token.prefix);
  auto groupText = [&](const std::pair<std::size_t, std::size_t>& g) {
    return g.second == std::string_view::npos ? std::string()
                                              : std::string(text.substr(g.first, g.second));
  };
  if (getHasSubexpressions()) {
    for (const auto& g : match.groups) token.matchedSubExps.push_back(groupText(g));
  }
  const srchilite::ElemList& elements = getElemList();
  if (elements.size() > 1) {
    for (std::size_t i = 0; i < match.groups.size() && i < elements.size(); ++i) {
      if (match.groups[i].second != std::string_view::npos) {
        token.addMatched(elements[i], groupText(match.groups[i]));
      }
    }
  } else {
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
  pattern_ = std::move(replaced);
  lineStart_ = fresh->lineStart_;
  inLine_ = fresh->inLine_;
  matchGroup_ = fresh->matchGroup_;
  checkWordStart_ = fresh->checkWordStart_;
  bytes_ = fresh->bytes_;
}

std::size_t Re2Rule::groupCount() const {
  if (!lineStart_) return 0;
  return static_cast<std::size_t>(lineStart_->NumberOfCapturingGroups() - matchGroup_);
}

std::string Re2Rule::relaxedPattern() const {
  if (lineStart_) return relaxAssertions(lineStart_->pattern());
  std::optional<Translation> translated = translatePattern(pattern_, true);
  return translated ? relaxAssertions(translated->pattern) : std::string();
}

srchilite::HighlightRule* Re2Rule::clone() {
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
    return RegexRuleFactory::createCompoundRule(nameList, rep);
  }
  for (const std::string& element : nameList) rule->addElem(element);
  return rule.release();
}

std::string Re2RuleFactory::alternatives(const srchilite::WordList& list, bool caseSensitive) {
  std::string joined;
  for (const std::string& word : list) {
    if (!joined.empty()) joined += '|';
    joined += word;
  }
  if (!caseSensitive) joined = srchilite::RegexPreProcessor::make_nonsensitive(joined);
  return "(?:" + joined + ")";
}

}  // namespace pyx::highlight
