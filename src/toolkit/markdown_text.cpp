/*
 * Copies raw Markdown text to the end of a string in one pass from left to right, resolving
 * escapes and references as it meets them. Both public functions run the same loop and differ only
 * in whether a backslash can escape. At an '&' the loop tries a reference, which either appends
 * the value and returns the length to skip, or appends nothing and returns 0, so that the '&' is
 * copied as it stands. Resolved text is not scanned again: "&#38;lt;" gives "&lt;".
 */
#include "toolkit/markdown_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "sys/utf8.h"

namespace pyx::toolkit::detail {

namespace {

// Must be sorted by name in byte order, as reference() searches it by halves; names stand without
// '&' and ';'.
constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
#include "toolkit/entity_table.inc"
};

// The longest name in the table is 31 characters.
constexpr std::size_t kMaxEntityName = 32;
// These limits keep the value at 9,999,999 or 0xFFFFFF at most, so it cannot overflow before
// appendCodePoint() checks its range.
constexpr std::size_t kMaxDecimalDigits = 7;
constexpr std::size_t kMaxHexDigits = 6;

bool isAsciiPunct(char c) {
  return std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(c) != std::string_view::npos;
}

bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendCodePoint(std::string& out, std::uint32_t cp) {
  bool bad = cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
  sys::appendUTF8(out, bad ? 0xFFFD : static_cast<char32_t>(cp));
}

// A reference at `pos` (which holds '&'): appends its value and returns its length, or 0.
std::size_t reference(std::string_view s, std::size_t pos, std::string& out) {
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '#') {
    ++i;
    bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    std::size_t start = i;
    std::uint32_t value = 0;
    std::size_t limit = hex ? kMaxHexDigits : kMaxDecimalDigits;
    while (i < s.size() && i - start < limit) {
      int d = hex ? hexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
      if (d < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      ++i;
    }
    // The digit limit also ends up here: in "&#12345678;" the loop stops before the 8, which is
    // not ';', and the text stays as written.
    if (i == start || i >= s.size() || s[i] != ';') return 0;
    appendCodePoint(out, value);
    return i + 1 - pos;
  }
  std::size_t start = i;
  while (i < s.size() && isAlnum(s[i]) && i - start < kMaxEntityName) ++i;
  if (i == start || i >= s.size() || s[i] != ';') return 0;
  std::string_view name = s.substr(start, i - start);
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                             [](const auto& e, std::string_view n) { return e.first < n; });
  if (it == std::end(kEntities) || it->first != name) return 0;
  out += it->second;
  return i + 1 - pos;
}

void resolve(std::string& out, std::string_view raw, bool escapes) {
  out.reserve(out.size() + raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    char c = raw[i];
    // Tested before '&', so an escaped one starts no reference. A backslash at the end or before a
    // letter is copied.
    if (escapes && c == '\\' && i + 1 < raw.size() && isAsciiPunct(raw[i + 1])) {
      out += raw[i + 1];
      i += 2;
      continue;
    }
    if (c == '&') {
      if (std::size_t n = reference(raw, i, out)) {
        i += n;
        continue;
      }
    }
    out += c;
    ++i;
  }
}

}  // namespace

void appendResolved(std::string& out, std::string_view raw) {
  resolve(out, raw, true);
}

void appendReferencesResolved(std::string& out, std::string_view raw) {
  resolve(out, raw, false);
}

}  // namespace pyx::toolkit::detail
