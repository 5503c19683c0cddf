/*
 * Measures how far text moves the cursor, reading it once from left to right. displayWidth counts
 * printable ASCII directly, tries escapeSequenceLength at an ESC, and decodes the rest as UTF-8
 * for charWidth. No state is kept between calls.
 */
#include "termrender/width.h"

#include <utf8proc.h>

#include "sys/utf8.h"

namespace pyx::termrender {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

int charWidth(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return 1;
  // The library's answer is held to 0..2, so callers can add it up without checking for a
  // negative.
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(codePoint));
  return width < 0 ? 0 : (width > 2 ? 2 : width);
}

std::size_t escapeSequenceLength(std::string_view text) {
  if (text.size() < 2 || text[0] != kEsc) return 0;
  switch (text[1]) {
    case '[':
      // ESC[1;31m gives 7; ESC[31 without its final letter gives 0.
      for (std::size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == ';' || c == '?') continue;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return i + 1;
        return 0;
      }
      return 0;
    case ']': {
      const std::size_t bel = text.find(kBel, 2);
      return bel == std::string_view::npos ? 0 : bel + 1;
    }
    case '(':
    case ')':
      return text.size() >= 3 && isAsciiAlnum(text[2]) ? 3 : 0;
    default:
      return 0;
  }
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++width;
      ++i;
      continue;
    }
    if (byte == static_cast<unsigned char>(kEsc)) {
      // At length 0 the ESC itself is decoded and takes no column, and the bytes after it count as
      // ordinary text.
      if (std::size_t length = escapeSequenceLength(text.substr(i)); length > 0) {
        i += length;
        continue;
      }
    }
    const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
    width += decoded.valid ? static_cast<std::size_t>(charWidth(decoded.codePoint)) : 1;
    i += decoded.length;
  }
  return width;
}

}  // namespace pyx::termrender
