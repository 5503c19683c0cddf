#include "termtext/visible.h"

#include "sys/utf8.h"

namespace pyx::termtext {

namespace {

// First code point of the Control Pictures block: U+2400 pictures NUL, U+2401 SOH, ...
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEscPicture = "\xE2\x90\x9B";   // U+241B

bool plainByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// Embeddings, overrides and isolates reorder the text around them, so a line could show
// something other than what it holds; they are shown by their code point instead.
bool bidiControl(char32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void appendCodePointMark(std::string& out, char32_t codePoint) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += "<U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codePoint >> shift) & 0xF];
  out += '>';
}

}  // namespace

void appendVisible(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Copy the longest stretch of printable ASCII in one go.
    std::size_t run = i;
    while (run < text.size() && plainByte(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i >= text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      out += ' ';
      ++i;
    } else if (byte < 0x20) {
      sys::appendUTF8(out, kControlPictures + byte);
      ++i;
    } else if (byte == 0x7F) {
      sys::appendUTF8(out, kDeletePicture);
      ++i;
    } else {
      const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
      if (!decoded.valid) {
        out += kReplacement;
      } else if (decoded.codePoint >= 0x80 && decoded.codePoint < 0xA0) {
        out += kEscPicture;
        out += static_cast<char>(decoded.codePoint - 0x40);
      } else if (bidiControl(decoded.codePoint)) {
        appendCodePointMark(out, decoded.codePoint);
      } else {
        out.append(text.data() + i, decoded.length);
      }
      i += decoded.length;
    }
  }
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendVisible(out, text);
  return out;
}

}  // namespace pyx::termtext
