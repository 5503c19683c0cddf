/*
 * Answers questions about code points in UTF-8 text and folds case, with utf8proc supplying
 * decoding and character categories. The two lookups turn a byte position into a code point, which
 * the classifiers then take. ASCII is settled without utf8proc throughout. Malformed bytes never
 * stop the work: the lookups report them as U+FFFD, while case folding copies them unchanged.
 */
#include "markdown/unicode.h"

#include <utf8proc.h>

#include "markdown/chars.h"

namespace pyx::md {

namespace {

// Length of the UTF-8 sequence that a lead byte announces; 0 for a continuation byte or an
// invalid lead, which the callers then treat as one byte of its own.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and leads above F4 only values beyond U+10FFFF, so
  // neither range is listed.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t decode(std::string_view text, std::size_t pos, std::size_t* length) {
  utf8proc_int32_t cp = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                            static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  // utf8proc reports malformed or cut-off sequences with a negative count. The length of 1 also
  // tells codePointBefore that decoding failed.
  if (n <= 0) {
    *length = 1;
    return 0xFFFD;
  }
  *length = static_cast<std::size_t>(n);
  return static_cast<char32_t>(cp);
}

}  // namespace

char32_t codePointAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return '\n';
  auto c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) return c;
  std::size_t length = 0;
  return decode(text, pos, &length);
}

char32_t codePointBefore(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos > text.size()) return '\n';
  auto c = static_cast<unsigned char>(text[pos - 1]);
  if (c < 0x80) return c;
  // Walk back over at most three continuation bytes to the lead byte.
  std::size_t start = pos - 1;
  for (int i = 0; i < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
       ++i) {
    --start;
  }
  // The lead must announce exactly the bytes walked over. For C3 A9 with pos 2, start is 0 and
  // both lengths are 2; for "a" followed by a stray A9, the lead announces 1 byte but 2 were
  // walked, which gives U+FFFD.
  if (sequenceLength(static_cast<unsigned char>(text[start])) != int(pos - start)) return 0xFFFD;
  std::size_t length = 0;
  char32_t cp = decode(text, start, &length);
  // At least two bytes lie between start and pos here, so the length of 1 from a failed decode
  // cannot match.
  return length == pos - start ? cp : 0xFFFD;
}

bool isUnicodeWhitespace(char32_t c) {
  if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
  if (c < 0x80) return false;
  // Category Zs holds the space separators, such as the no-break space U+00A0.
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

bool isUnicodePunctuation(char32_t c) {
  if (c < 0x80) return isAsciiPunct(static_cast<char>(c));
  // Symbols count along with punctuation, so the euro sign (Sc) is accepted like a dash (Pd).
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

bool isUnicodeWordChar(char32_t c) {
  if (c < 0x80) return isAlnum(static_cast<char>(c)) || c == '_';
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

void appendCaseFolded(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out.push_back(asciiLower(static_cast<char>(c)));
      ++pos;
      continue;
    }
    std::size_t length = 0;
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                              static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    // One invalid byte is copied and decoding resumes at the next, so a bad byte does not swallow
    // the valid text after it.
    if (n <= 0) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    length = static_cast<std::size_t>(n);
    utf8proc_int32_t folded[8];
    // Folding can lengthen the text: U+00DF gives two code points, "ss". The count returned is the
    // number needed, which may exceed the buffer; then folded is not complete and the source bytes
    // are kept instead.
    utf8proc_ssize_t count = utf8proc_decompose_char(cp, folded, 8, UTF8PROC_CASEFOLD, nullptr);
    if (count <= 0 || count > 8) {
      out.append(text.substr(pos, length));
    } else {
      for (utf8proc_ssize_t i = 0; i < count; ++i) {
        utf8proc_uint8_t bytes[4];
        auto written = utf8proc_encode_char(folded[i], bytes);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(written));
      }
    }
    pos += length;
  }
}

}  // namespace pyx::md
