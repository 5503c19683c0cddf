// Reading Boost regular expressions as source-highlight writes them: character kinds, bracket
// expressions, groups and the items of a sequence. Internal to the highlight library.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pyx::highlight {

bool isDigit(char c);
bool isAlpha(char c);
bool isWordChar(char c);

// The position after the bracket expression that starts at pattern[i], or npos.
std::size_t skipClass(std::string_view pattern, std::size_t i);

// The position of the ")" that closes the group opened at pattern[i], or npos.
std::size_t closingParen(std::string_view pattern, std::size_t i);

// One item of a sequence: an atom and the quantifier after it.
struct Item {
  std::size_t start = 0;
  std::size_t end = 0;    // of the atom
  std::size_t next = 0;   // after the quantifier
  bool optional = false;  // the quantifier allows no repetition
};

// The item at pattern[i], or nothing when it cannot be read.
std::optional<Item> itemAt(std::string_view pattern, std::size_t i);

}  // namespace pyx::highlight
