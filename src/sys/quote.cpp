#include "sys/quote.h"

#include <cstdint>

#include "sys/utf8.h"

namespace pyx::sys {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char byte) {
  out += "\\x";
  // High four bits first: 0x1B gives \x1b.
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Escape names for the control characters that have one; the rest use \xNN.
const char* namedEscape(char32_t c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

void appendUnicodeEscape(std::string& out, char32_t c) {
  const bool wide = c > 0xFFFF;
  out += wide ? "\\U" : "\\u";
  for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto decoded = decodeUTF8(text.substr(i));
    if (!decoded.valid) {
      // Just one byte is consumed, so decoding resumes at the next and valid text after it
      // survives.
      appendHexByte(out, static_cast<unsigned char>(text[i]));
      i += 1;
      continue;
    }
    const char32_t c = decoded.codePoint;
    // Tried before the control range, or a newline would come out as \x0a.
    if (const char* name = namedEscape(c)) {
      out += name;
    } else if (c < 0x20 || c == 0x7F) {
      appendHexByte(out, static_cast<unsigned char>(c));
    } else if ((c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF) {
      // C1 controls and invisible separators would hide in a terminal line.
      appendUnicodeEscape(out, c);
    } else {
      out.append(text.substr(i, decoded.length));
    }
    i += decoded.length;
  }
  out += '"';
  return out;
}

}  // namespace pyx::sys
