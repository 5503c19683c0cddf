#include "tui/text.h"

#include <re2/re2.h>

#include "sys/utf8.h"

namespace pyx::tui {

namespace {

// Compiled when the program starts; only read afterwards.
const RE2 kWebAddress(R"((https?://[^\s)>\]"'`]+))");
const RE2 kMarkdownName(R"(([A-Za-z0-9_./~-]+\.(?:md|markdown)))");

std::optional<std::string> firstMatch(std::string_view line, const RE2& pattern) {
  std::string found;
  if (!RE2::PartialMatch(line, pattern, &found)) return std::nullopt;
  return found;
}

}  // namespace

std::optional<std::string> webAddressIn(std::string_view line) {
  return firstMatch(line, kWebAddress);
}

std::optional<std::string> markdownNameIn(std::string_view line) {
  return firstMatch(line, kMarkdownName);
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
