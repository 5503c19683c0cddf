/*
 * Turns raw Markdown text into the text it stands for, and writes a resolved link destination
 * percent-encoded. The resolving loops copy plain runs in one piece and hand the rest of the text
 * at an ampersand to appendReference; its result is the number of bytes to skip, and 0 means that
 * the ampersand is ordinary text. Named references are looked up in a constant table. Output is
 * appended to the caller's string, and no state is kept between calls.
 */
#include "markdown/unescape.h"

#include <algorithm>
#include <iterator>

#include "markdown/chars.h"
#include "sys/utf8.h"

namespace pyx::md {

namespace {

// The longest name of the HTML5 list is 31 bytes; anything longer is left as written.
constexpr std::size_t kMaxEntityName = 32;
// Digits a numeric reference may have: 7 decimal, 6 hexadecimal.
constexpr std::size_t kMaxDecimalDigits = 7;
constexpr std::size_t kMaxHexDigits = 6;
constexpr char32_t kReplacementChar = 0xFFFD;

struct Entity {
  std::string_view name;
  std::string_view value;
};

// Must stay sorted by name in byte order (upper case before lower), or the binary search in
// lookupEntity misses entries.
constexpr Entity kEntities[] = {
#include "markdown/entity_table.inc"
};

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view lookupEntity(std::string_view name) {
  const auto* found =
      std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                       [](const Entity& e, std::string_view n) { return e.name < n; });
  if (found == std::end(kEntities) || found->name != name) return {};
  return found->value;
}

std::size_t appendReference(std::string& out, std::string_view text) {
  // Three bytes at least, so that text[1] and text[2] can be read below.
  if (text.size() < 3 || text[0] != '&') return 0;
  if (text[1] == '#') {
    // For "&#x41;" the digits start at 3, the value is 4 * 16 + 1 = 65, i stops at 5 on the
    // semicolon and 6 is returned.
    const bool hex = text[2] == 'x' || text[2] == 'X';
    const std::size_t first = hex ? 3 : 2;
    const std::size_t limit = hex ? kMaxHexDigits : kMaxDecimalDigits;
    char32_t value = 0;
    std::size_t i = first;
    // The digit limit keeps value below 2^24, so it cannot overflow; a digit too many then stands
    // where the semicolon must be, and the reference is refused.
    for (; i < text.size() && i - first < limit; ++i) {
      const int digit = digitValue(text[i], hex);
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    if (i == first || i >= text.size() || text[i] != ';') return 0;
    // NUL has no place in text; appendUTF8 replaces surrogates and values beyond Unicode.
    sys::appendUTF8(out, value == 0 ? kReplacementChar : value);
    return i + 1;
  }
  std::size_t i = 1;
  while (i < text.size() && i <= kMaxEntityName && isAlnum(text[i])) ++i;
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  const std::string_view value = lookupEntity(text.substr(1, i - 1));
  // Nothing has been appended up to here, so a caller that gets 0 can still write the ampersand
  // itself.
  if (value.empty()) return 0;
  out += value;
  return i + 1;
}

void appendUnescaped(std::string& out, std::string_view raw) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t special = raw.find_first_of("\\&", i);
    if (special == std::string_view::npos) {
      out.append(raw.substr(i));
      return;
    }
    out.append(raw.substr(i, special - i));
    i = special;
    // An escaped ampersand is consumed here and starts no reference: "\&lt;" gives "&lt;", not
    // "<".
    if (raw[i] == '\\' && i + 1 < raw.size() && isAsciiPunct(raw[i + 1])) {
      out += raw[i + 1];
      i += 2;
    } else if (const std::size_t used = raw[i] == '&' ? appendReference(out, raw.substr(i)) : 0;
               used > 0) {
      i += used;
    } else {
      out += raw[i];
      ++i;
    }
  }
}

void appendReferencesResolved(std::string& out, std::string_view raw) {
  out.reserve(out.size() + raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    const std::size_t used = appendReference(out, raw.substr(amp));
    if (used == 0) out += '&';
    // Stepping over one byte after a failure lets a reference start right behind it: "&&lt;" gives
    // "&<".
    i = amp + (used == 0 ? 1 : used);
  }
}

std::string referencesResolved(std::string_view raw) {
  std::string out;
  appendReferencesResolved(out, raw);
  return out;
}

void appendPercentEncoded(std::string& out, std::string_view url) {
  // The percent sign is kept so that "%20" in a destination is not encoded a second time.
  static constexpr std::string_view kKept = "-_.!~*'();/?:@&=+$,%#";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : url) {
    if (isAlnum(c) || kKept.find(c) != std::string_view::npos) {
      out += c;
      continue;
    }
    // Unsigned, because a negative char would index outside kHex; the bytes C3 A9 become "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

std::string unescaped(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  appendUnescaped(out, raw);
  return out;
}

}  // namespace pyx::md
