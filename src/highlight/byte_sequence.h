// Rules whose expression is a plain run of characters are found by scanning bytes, without a
// regular-expression engine. Internal to the highlight library.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pyx::highlight {

// An expression that is a fixed run of single characters, each from a set (a literal, a class,
// alternatives of single characters), or only the end of the text: found by scanning bytes.
struct ByteSequence {
  std::vector<std::bitset<256>> atoms;  // the bytes each position admits
  bool endOfText = false;               // the expression is only the end of the text

  // Where the first run of matching bytes starts in text, or npos.
  std::size_t find(std::string_view text) const;
};

// The byte sequence a Boost expression stands for, or nothing when it is anything else.
std::optional<ByteSequence> byteSequenceOf(std::string_view boostPattern);

}  // namespace pyx::highlight
