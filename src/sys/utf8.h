// Encoding of code points and decoding of one UTF-8 sequence, strict: overlong forms, surrogates
// and values above U+10FFFF are invalid, and an invalid sequence counts as one byte.
#pragma once

#include <string>
#include <string_view>

namespace pyx::sys {

struct DecodedChar {
  char32_t codePoint = 0;
  std::size_t length = 1;  // bytes consumed; 1 for an invalid byte
  bool valid = false;
};

DecodedChar decodeUTF8(std::string_view text);

// Appends the UTF-8 form of a code point; one that is no Unicode scalar value becomes U+FFFD.
void appendUTF8(std::string& out, char32_t codePoint);

}  // namespace pyx::sys
