// Boost regular expressions, as source-highlight's rules write them, in RE2's syntax: the same
// matches wherever RE2 can express them exactly, and nothing where it cannot (back-references,
// inner look-around, possessive repetition). Internal to the highlight library.
#pragma once

#include <re2/re2.h>

#include <optional>
#include <string>
#include <string_view>

namespace pyx::highlight {

// An expression in RE2's syntax. A look-ahead that ends the expression becomes text the
// expression consumes; the match Boost reports is then capturing group 1.
// A "\<" that RE2 cannot express exactly becomes a word boundary, and the search then skips
// matches that do not start on a word character.
struct Translation {
  std::string pattern;
  bool matchInGroup = false;
  bool checkWordStart = false;
};

// The expression in RE2's syntax, or nothing when it uses what RE2 lacks. With `caretMatches`
// unset every "^" anchor becomes an assertion that never holds.
std::optional<Translation> translatePattern(std::string_view boostPattern, bool caretMatches);

// An RE2 expression without its assertions (\b, \B, \A, \z, ^, $). It matches wherever the
// expression matches, whatever text lies around the searched part, and more: when it finds
// nothing in a line, the expression cannot match anywhere in that line.
std::string relaxAssertions(std::string_view re2Pattern);

// The options every RE2 expression of the highlighter is compiled with.
re2::RE2::Options highlightOptions();

}  // namespace pyx::highlight
