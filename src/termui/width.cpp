#include "termui/width.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>

namespace pyx::termui {

namespace {

constexpr char kEsc = '\x1b';
constexpr int kTabStop = 8;  // columns between tab stops, as terminals set them by default
constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// Length of the escape sequence at the start of s (s[0] is ESC), and whether it only sets
// colours and styles. An unfinished sequence runs to the end of s.
struct Escape {
  size_t length;
  bool style;
};

Escape scanEscape(std::string_view s) {
  if (s.size() < 2) return {s.size(), false};
  if (s[1] == '[') {
    size_t i = 2;
    bool plainParams = true;
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3f) {
      if (!(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';' || s[i] == ':')) {
        plainParams = false;
      }
      ++i;
    }
    const size_t params = i;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2f) ++i;
    if (i < s.size() && s[i] >= 0x40 && s[i] <= 0x7e) {
      return {i + 1, plainParams && i == params && s[i] == 'm'};
    }
    return {i, false};  // broken off: drop what belongs to it
  }
  if (s[1] == ']' || s[1] == 'P' || s[1] == '_' || s[1] == '^' || s[1] == 'X') {
    // String sequences end with BEL or ESC backslash.
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return {i + 1, false};
      if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') return {i + 2, false};
    }
    return {s.size(), false};
  }
  if ((s[1] == '(' || s[1] == ')') && s.size() >= 3) return {3, false};
  return {2, false};
}

// Walks a line: calls onText(bytes, columns) for each printable character, onStyle(sequence)
// for each SGR sequence, and stops when onText returns false.
template <class Text, class Style>
void walk(std::string_view s, Text onText, Style onStyle) {
  int column = 0;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == static_cast<unsigned char>(kEsc)) {
      const Escape e = scanEscape(s.substr(i));
      if (e.style) onStyle(s.substr(i, e.length));
      i += e.length;
      continue;
    }
    if (c == '\t') {
      const int spaces = kTabStop - column % kTabStop;
      for (int k = 0; k < spaces; ++k) {
        if (!onText(std::string_view(" "), 1)) return;
        ++column;
      }
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      ++i;
      continue;
    }
    utf8proc_int32_t cp;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i);
    const utf8proc_ssize_t n =
        utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    if (n <= 0) {
      if (!onText(kReplacement, 1)) return;
      ++column;
      ++i;
      continue;
    }
    const auto len = static_cast<size_t>(n);
    if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CC) {  // C1 controls act like escapes
      i += len;
      continue;
    }
    const int w = std::max(utf8proc_charwidth(cp), 0);
    if (!onText(s.substr(i, len), w)) return;
    column += w;
    i += len;
  }
}

}  // namespace

int displayWidth(std::string_view text) {
  int columns = 0;
  walk(
      text,
      [&](std::string_view, int w) {
        columns += w;
        return true;
      },
      [](std::string_view) {});
  return columns;
}

std::string fitLine(std::string_view line, int width) {
  std::string out;
  out.reserve(line.size());
  int columns = 0;
  walk(
      line,
      [&](std::string_view bytes, int w) {
        if (columns + w > width) return false;
        out.append(bytes);
        columns += w;
        return true;
      },
      [&](std::string_view sequence) { out.append(sequence); });
  return out;
}

}  // namespace pyx::termui
