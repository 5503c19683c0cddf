#include "markdown/autolinks.h"

#include "markdown/chars.h"

namespace pyx::md {

namespace {

// A scheme has 2 to 32 characters.
constexpr std::size_t kMinScheme = 2;
constexpr std::size_t kMaxScheme = 32;
// A label of a domain in an e-mail autolink holds at most 63 characters.
constexpr std::size_t kMaxDomainLabel = 63;

bool isEmailSpecial(char c) {
  switch (c) {
    case '.':
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '/':
    case '=':
    case '?':
    case '^':
    case '_':
    case '`':
    case '{':
    case '|':
    case '}':
    case '~':
    case '-':
      return true;
    default:
      return false;
  }
}

bool isDomainChar(char c) {
  return isAlnum(c) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of a domain "label.label..." at `pos`, or 0 when it is not valid: segments of
// letters, digits, '-' and '_', no underscore in the last two segments, and at least one
// period unless `allowShort`.
std::size_t scanDomain(std::string_view text, std::size_t pos, bool allowShort) {
  std::size_t i = pos;
  std::size_t periods = 0;
  bool underscoreInLast = false;
  bool underscoreInPrevious = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == '.' && i + 1 < text.size() && isDomainChar(text[i + 1]) && i > pos &&
        text[i - 1] != '.') {
      ++periods;
      underscoreInPrevious = underscoreInLast;
      underscoreInLast = false;
    } else if (isDomainChar(c)) {
      if (c == '_') underscoreInLast = true;
    } else {
      break;
    }
    ++i;
  }
  if (i == pos || underscoreInLast || underscoreInPrevious) return 0;
  if (periods == 0 && !allowShort) return 0;
  return i;
}

bool isTrailingPunctuation(char c) {
  switch (c) {
    case '?':
    case '!':
    case '.':
    case ',':
    case ':':
    case '*':
    case '_':
    case '~':
    case '\'':
    case '"':
      return true;
    default:
      return false;
  }
}

// Cuts trailing punctuation, unbalanced closing parentheses and a trailing entity-like
// "&name;" off a bare link that runs from `start` to `end`.
std::size_t trimLinkEnd(std::string_view text, std::size_t start, std::size_t end) {
  while (end > start) {
    char last = text[end - 1];
    if (isTrailingPunctuation(last)) {
      --end;
    } else if (last == ';') {
      // "&name;" at the end looks like an entity and goes as a whole; a lone ';' is
      // punctuation.
      std::size_t k = end - 1;
      while (k > start && isAlnum(text[k - 1])) --k;
      end = (k < end - 1 && k > start && text[k - 1] == '&') ? k - 1 : end - 1;
    } else if (last == ')') {
      std::size_t open = 0;
      std::size_t close = 0;
      for (std::size_t k = start; k < end; ++k) {
        if (text[k] == '(') ++open;
        if (text[k] == ')') ++close;
      }
      if (close <= open) break;
      --end;
    } else {
      break;
    }
  }
  return end;
}

// The rest of a bare link after its domain: everything up to white space or '<'.
std::size_t scanPath(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    char c = text[pos];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '<') break;
    ++pos;
  }
  return pos;
}

bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[pos + i]) != prefix[i]) return false;
  }
  return true;
}

// The domain of a bare e-mail address at `pos`: the end, or 0.
std::size_t scanEmailDomain(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  std::size_t periods = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '.' && i + 1 < text.size() &&
        (isAlnum(text[i + 1]) || text[i + 1] == '-' || text[i + 1] == '_')) {
      ++periods;
    } else if (!(isAlnum(c) || c == '-' || c == '_')) {
      break;
    }
    ++i;
  }
  // The address must end in a letter: "name@1.2.3" is a version, not an address.
  if (i == pos || periods == 0 || !isAlpha(text[i - 1])) return 0;
  return i;
}

}  // namespace

bool isEmailLocalChar(char c) {
  return isAlnum(c) || c == '.' || c == '+' || c == '-' || c == '_';
}

std::size_t scanAngleAutolink(std::string_view text, std::size_t pos, bool& email) {
  std::size_t i = pos + 1;
  // A scheme and a colon make a URI autolink.
  if (i < text.size() && isAlpha(text[i])) {
    std::size_t k = i + 1;
    while (k < text.size() && k - i < kMaxScheme &&
           (isAlnum(text[k]) || text[k] == '+' || text[k] == '.' || text[k] == '-')) {
      ++k;
    }
    if (k < text.size() && text[k] == ':' && k - i >= kMinScheme) {
      std::size_t m = k + 1;
      while (m < text.size()) {
        auto c = static_cast<unsigned char>(text[m]);
        if (c == '>') {
          email = false;
          return m + 1;
        }
        if (c <= 0x20 || c == '<' || c == 0x7F) break;
        ++m;
      }
    }
  }
  // Otherwise an e-mail address.
  std::size_t k = i;
  while (k < text.size() && (isAlnum(text[k]) || isEmailSpecial(text[k]))) ++k;
  if (k == i || k >= text.size() || text[k] != '@') return 0;
  ++k;
  while (true) {
    std::size_t labelStart = k;
    if (k >= text.size() || !isAlnum(text[k])) return 0;
    while (k < text.size() && (isAlnum(text[k]) || text[k] == '-')) ++k;
    if (k - labelStart > kMaxDomainLabel || text[k - 1] == '-') return 0;
    if (k < text.size() && text[k] == '.') {
      ++k;
      continue;
    }
    break;
  }
  if (k < text.size() && text[k] == '>') {
    email = true;
    return k + 1;
  }
  return 0;
}

bool mayStartBareAutolink(std::string_view text, std::size_t pos) {
  if (pos == 0) return true;
  char before = text[pos - 1];
  return before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == '*' ||
         before == '_' || before == '~' || before == '(';
}

std::size_t scanWwwAutolink(std::string_view text, std::size_t pos) {
  if (text.substr(pos, 4) != "www.") return 0;
  std::size_t domainEnd = scanDomain(text, pos, false);
  if (domainEnd == 0) return 0;
  std::size_t end = trimLinkEnd(text, pos, scanPath(text, domainEnd));
  return end > pos + 4 ? end : 0;
}

std::size_t scanUrlAutolink(std::string_view text, std::size_t pos) {
  std::size_t domainStart = 0;
  if (startsWithNoCase(text, pos, "https://")) {
    domainStart = pos + 8;
  } else if (startsWithNoCase(text, pos, "http://")) {
    domainStart = pos + 7;
  } else if (startsWithNoCase(text, pos, "ftp://")) {
    domainStart = pos + 6;
  } else {
    return 0;
  }
  std::size_t domainEnd = scanDomain(text, domainStart, true);
  if (domainEnd == 0) return 0;
  std::size_t end = trimLinkEnd(text, pos, scanPath(text, domainEnd));
  return end > domainStart ? end : 0;
}

std::size_t scanEmailAutolink(std::string_view text, std::size_t pos) {
  std::size_t at = pos;
  while (at < text.size() && isEmailLocalChar(text[at])) ++at;
  if (at == pos || at >= text.size() || text[at] != '@') return 0;
  return scanEmailDomain(text, at + 1);
}

std::size_t scanSchemeEmailAutolink(std::string_view text, std::size_t pos) {
  bool xmpp = false;
  std::size_t local = 0;
  if (startsWithNoCase(text, pos, "mailto:")) {
    local = pos + 7;
  } else if (startsWithNoCase(text, pos, "xmpp:")) {
    local = pos + 5;
    xmpp = true;
  } else {
    return 0;
  }
  std::size_t end = scanEmailAutolink(text, local);
  if (end == 0) return 0;
  if (xmpp && end + 1 < text.size() && text[end] == '/') {
    std::size_t k = end + 1;
    while (k < text.size() && (isAlnum(text[k]) || text[k] == '@' || text[k] == '.')) ++k;
    while (k > end + 1 && text[k - 1] == '.') --k;
    if (k > end + 1) end = k;
  }
  return end;
}

}  // namespace pyx::md
