// Byte classes of Markdown syntax, answered from one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pyx::md {

// Class bits; a byte may have several.
inline constexpr std::uint8_t kSpaceOrTab = 1;
inline constexpr std::uint8_t kLineEnd = 2;
inline constexpr std::uint8_t kAsciiPunct = 4;
inline constexpr std::uint8_t kDigit = 8;
inline constexpr std::uint8_t kAlpha = 16;

inline constexpr std::array<std::uint8_t, 256> kCharClasses = [] {
  std::array<std::uint8_t, 256> table{};
  table[' '] = table['\t'] = kSpaceOrTab;
  table['\n'] = table['\r'] = kLineEnd;
  for (unsigned char c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~")) {
    table[c] |= kAsciiPunct;
  }
  for (int c = '0'; c <= '9'; ++c) table[c] |= kDigit;
  for (int c = 'a'; c <= 'z'; ++c) table[c] |= kAlpha;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] |= kAlpha;
  return table;
}();

inline bool hasClass(char c, std::uint8_t mask) {
  return (kCharClasses[static_cast<unsigned char>(c)] & mask) != 0;
}
inline bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}
inline bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}
// The position after the spaces and tabs at pos, with at most one line ending among them: the
// white space allowed between the parts of a link, a definition or a tag.
inline std::size_t skipSpaceAndLineEnd(std::string_view text, std::size_t pos) {
  bool lineEndSeen = false;
  while (pos < text.size()) {
    const char c = text[pos];
    if (isSpaceOrTab(c)) {
      ++pos;
    } else if (isLineEnd(c) && !lineEndSeen) {
      lineEndSeen = true;
      pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    } else {
      break;
    }
  }
  return pos;
}

inline bool isAsciiPunct(char c) {
  return hasClass(c, kAsciiPunct);
}
inline bool isDigit(char c) {
  return hasClass(c, kDigit);
}
inline bool isAlpha(char c) {
  return hasClass(c, kAlpha);
}
inline bool isAlnum(char c) {
  return hasClass(c, kAlpha | kDigit);
}
inline char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

}  // namespace pyx::md
