/*
 * Finds where a terminal escape sequence ends and whether a line may keep it. scanEscape looks at
 * the byte after ESC and hands CSI and string sequences to their own scanners; stripEscapes
 * repeats it over a whole text. The hyperlink functions build and recognise OSC 8 sequences under
 * the same printable ASCII rule. Nothing here keeps state between calls.
 */
#include "termtext/escape.h"

namespace pyx::termtext {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';

bool isParameter(char c) {
  return c >= 0x30 && c <= 0x3f;
}

bool isIntermediate(char c) {
  return c >= 0x20 && c <= 0x2f;
}

bool isFinal(char c) {
  return c >= 0x40 && c <= 0x7e;
}

// Introducers of sequences that carry a string: OSC, DCS, APC, PM and SOS.
bool startsString(char c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

EscapeSequence scanCSI(std::string_view s) {
  std::size_t i = 2;
  // A private marker clears this, so "ESC[1;31m" is a style of 7 bytes but "ESC[>4m" is not.
  bool plainParameters = true;  // only digits and separators: what SGR takes
  while (i < s.size() && isParameter(s[i])) {
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == ':')) plainParameters = false;
    ++i;
  }
  const std::size_t parameters = i;
  while (i < s.size() && isIntermediate(s[i])) ++i;
  if (i < s.size() && isFinal(s[i])) {
    return {i + 1, plainParameters && i == parameters && s[i] == 'm'};
  }
  // The byte that broke the sequence is not counted, so it is read again as ordinary text or as a
  // new ESC.
  return {i, false};
}

bool printable(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// OSC 8 with its parameters and address: "ESC ] 8 ; params ; uri" and its end.
bool isHyperlink(std::string_view s, std::size_t bodyEnd) {
  const std::string_view body = s.substr(2, bodyEnd - 2);
  return body.starts_with("8;") && body.find(';', 2) != std::string_view::npos && printable(body);
}

EscapeSequence scanString(std::string_view s) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    if (s[i] == kBel) return {i + 1, false, s[1] == ']' && isHyperlink(s, i)};
    // An ESC without a backslash after it does not end the string; the scan goes on.
    if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') {
      return {i + 2, false, s[1] == ']' && isHyperlink(s, i)};
    }
  }
  return {s.size(), false};
}

}  // namespace

EscapeSequence scanEscape(std::string_view text) {
  if (text.empty() || text[0] != kEsc) return {};
  if (text.size() < 2) return {text.size(), false};
  if (text[1] == '[') return scanCSI(text);
  if (startsString(text[1])) return scanString(text);
  if ((text[1] == '(' || text[1] == ')') && text.size() >= 3) return {3, false};
  return {2, false};
}

std::string hyperlinkStart(std::string_view uri) {
  // An empty address is refused because the sequence built from it would end a link.
  if (uri.empty() || !printable(uri)) return {};
  std::string start = "\x1b]8;;";
  start += uri;
  start += "\x1b\\";
  return start;
}

bool endsHyperlink(std::string_view sequence) {
  // "ESC ] 8 ; params ; uri" and the terminator: the address is empty.
  const std::size_t uri = sequence.find(';', 4);
  return uri != std::string_view::npos && uri + 1 < sequence.size() &&
         (sequence[uri + 1] == kEsc || sequence[uri + 1] == kBel);
}

std::string stripEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t esc = text.find(kEsc, i);
    if (esc == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, esc - i));
    // The length is at least 1 here, since the text starts with ESC, so the loop always advances.
    i = esc + scanEscape(text.substr(esc)).length;
  }
  return out;
}

}  // namespace pyx::termtext
