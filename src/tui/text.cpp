#include "tui/text.h"

#include <utf8proc.h>

#include "sys/utf8.h"

namespace pyx::tui {

const RE2& webAddressPattern() {
  static const RE2 pattern(R"((https?://[^\s)>\]"'`]+))");
  return pattern;
}

const RE2& markdownNamePattern() {
  static const RE2 pattern(R"(([A-Za-z0-9_./~-]+\.(?:md|markdown)))");
  return pattern;
}

std::string lowerText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {  // the common case, without decoding
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A'))
                                         : static_cast<char>(c));
      ++i;
      continue;
    }
    const sys::DecodedChar d = sys::decodeUTF8(text.substr(i));
    if (!d.valid) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    utf8proc_uint8_t buf[4];
    const auto lower = utf8proc_tolower(static_cast<utf8proc_int32_t>(d.codePoint));
    const auto n = utf8proc_encode_char(lower, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    i += d.length;
  }
  return out;
}

void dropLastChar(std::string& text) {
  if (text.empty()) return;
  size_t start = text.size() - 1;
  // Step back over continuation bytes to the character's first byte, if it is a whole one.
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80 &&
         text.size() - start < 4) {
    --start;
  }
  const sys::DecodedChar d = sys::decodeUTF8(std::string_view(text).substr(start));
  text.resize(d.valid && start + d.length == text.size() ? start : text.size() - 1);
}

std::string typedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one break, one space
    if (c == '\r' || c == '\n' || c == '\t') {
      out.push_back(' ');
    } else if (c >= 0x20 && c != 0x7f) {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace pyx::tui
