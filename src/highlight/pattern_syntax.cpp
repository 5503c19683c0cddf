/*
 * Steps through a regular expression without compiling it. itemAt reads one atom with its
 * quantifier, using closingParen for groups and skipClass for bracket expressions; starting again
 * at the item's next position walks a sequence. Failure is reported as npos or an empty optional.
 */
#include "highlight/pattern_syntax.h"

namespace pyx::highlight {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWordChar(char c) {
  return isAlpha(c) || isDigit(c) || c == '_';
}

// Expects pattern[i] to be the opening bracket.
std::size_t skipClass(std::string_view pattern, std::size_t i) {
  ++i;
  if (i < pattern.size() && pattern[i] == '^') ++i;
  // A ']' in first place is a member, not the end: "[]a]" is one expression of four characters.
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

// Escapes and bracket expressions are stepped over so that their parentheses do not count:
// "(a[)]\))" from 0 gives 7.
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

// For "a+?b" at 0, end is 1, next is 3 and optional is false. A '|', ')' or quantifier cannot
// start an item.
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
      // "{0,3}" makes the item optional, "{1,3}" does not.
      item.optional = q + 1 < pattern.size() && pattern[q + 1] == '0';
      q = close + 1;
    }
    // A lazy or possessive mark after a quantifier.
    if (q > item.end && q < pattern.size() && (pattern[q] == '?' || pattern[q] == '+')) ++q;
  }
  item.next = q;
  return item;
}

}  // namespace pyx::highlight
