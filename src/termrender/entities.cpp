/*
 * Replaces backslash escapes and character references in raw Markdown text by the characters they
 * stand for. One left-to-right scan copies plain runs whole and stops at each backslash or
 * ampersand; a reference is tried as a number or as a name from a sorted table. What doesn't
 * resolve is copied as written. Output is never scanned again, so a resolved character can't start
 * a new escape or reference.
 */
#include "termrender/entities.h"

#include "sys/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pyx::termrender {

namespace {

// The longest entity name looked up; anything longer is left as written.
constexpr std::size_t kMaxEntityName = 32;
// Digits allowed in numeric references: 7 decimal, 6 hexadecimal.
constexpr std::size_t kMaxDecimalDigits = 7;
// The limits are just wide enough for the highest code point, 10FFFF or 1114111, and they keep the
// value being built far from overflowing 32 bits. Leading zeros count towards them.
constexpr std::size_t kMaxHexDigits = 6;
constexpr char32_t kReplacementChar = 0xFFFD;

// The named references that documents use in practice, sorted by name for binary search.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {"AElig", "Æ"},     {"Aacute", "Á"},      {"Acirc", "Â"},     {"Agrave", "À"},
    {"Alpha", "Α"},     {"Aring", "Å"},       {"Atilde", "Ã"},    {"Auml", "Ä"},
    {"Beta", "Β"},      {"Ccedil", "Ç"},      {"Chi", "Χ"},       {"Dagger", "‡"},
    {"Delta", "Δ"},     {"ETH", "Ð"},         {"Eacute", "É"},    {"Ecirc", "Ê"},
    {"Egrave", "È"},    {"Epsilon", "Ε"},     {"Eta", "Η"},       {"Euml", "Ë"},
    {"Gamma", "Γ"},     {"Iacute", "Í"},      {"Icirc", "Î"},     {"Igrave", "Ì"},
    {"Iota", "Ι"},      {"Iuml", "Ï"},        {"Kappa", "Κ"},     {"Lambda", "Λ"},
    {"Mu", "Μ"},        {"Ntilde", "Ñ"},      {"Nu", "Ν"},        {"OElig", "Œ"},
    {"Oacute", "Ó"},    {"Ocirc", "Ô"},       {"Ograve", "Ò"},    {"Omega", "Ω"},
    {"Omicron", "Ο"},   {"Oslash", "Ø"},      {"Otilde", "Õ"},    {"Ouml", "Ö"},
    {"Phi", "Φ"},       {"Pi", "Π"},          {"Prime", "″"},     {"Psi", "Ψ"},
    {"Rho", "Ρ"},       {"Scaron", "Š"},      {"Sigma", "Σ"},     {"THORN", "Þ"},
    {"Tau", "Τ"},       {"Theta", "Θ"},       {"Uacute", "Ú"},    {"Ucirc", "Û"},
    {"Ugrave", "Ù"},    {"Upsilon", "Υ"},     {"Uuml", "Ü"},      {"Xi", "Ξ"},
    {"Yacute", "Ý"},    {"Yuml", "Ÿ"},        {"Zeta", "Ζ"},      {"aacute", "á"},
    {"acirc", "â"},     {"acute", "´"},       {"aelig", "æ"},     {"agrave", "à"},
    {"alpha", "α"},     {"amp", "&"},         {"and", "∧"},       {"ang", "∠"},
    {"apos", "'"},      {"aring", "å"},       {"asymp", "≈"},     {"atilde", "ã"},
    {"auml", "ä"},      {"bdquo", "„"},       {"beta", "β"},      {"brvbar", "¦"},
    {"bull", "•"},      {"cap", "∩"},         {"ccedil", "ç"},    {"cedil", "¸"},
    {"cent", "¢"},      {"check", "✓"},       {"chi", "χ"},       {"circ", "ˆ"},
    {"clubs", "♣"},     {"cong", "≅"},        {"copy", "©"},      {"crarr", "↵"},
    {"cross", "✗"},     {"cup", "∪"},         {"curren", "¤"},    {"dArr", "⇓"},
    {"dagger", "†"},    {"darr", "↓"},        {"deg", "°"},       {"delta", "δ"},
    {"diams", "♦"},     {"divide", "÷"},      {"eacute", "é"},    {"ecirc", "ê"},
    {"egrave", "è"},    {"empty", "∅"},       {"emsp", "\u2003"}, {"ensp", "\u2002"},
    {"epsilon", "ε"},   {"equiv", "≡"},       {"eta", "η"},       {"eth", "ð"},
    {"euml", "ë"},      {"euro", "€"},        {"exist", "∃"},     {"forall", "∀"},
    {"frac12", "½"},    {"frac14", "¼"},      {"frac34", "¾"},    {"frasl", "⁄"},
    {"gamma", "γ"},     {"ge", "≥"},          {"gt", ">"},        {"hArr", "⇔"},
    {"harr", "↔"},      {"hearts", "♥"},      {"hellip", "…"},    {"iacute", "í"},
    {"icirc", "î"},     {"iexcl", "¡"},       {"igrave", "ì"},    {"infin", "∞"},
    {"int", "∫"},       {"iota", "ι"},        {"iquest", "¿"},    {"isin", "∈"},
    {"iuml", "ï"},      {"kappa", "κ"},       {"lArr", "⇐"},      {"lambda", "λ"},
    {"lang", "⟨"},      {"laquo", "«"},       {"larr", "←"},      {"lceil", "⌈"},
    {"ldquo", "“"},     {"le", "≤"},          {"lfloor", "⌊"},    {"lowast", "∗"},
    {"loz", "◊"},       {"lrm", "\u200E"},    {"lsaquo", "‹"},    {"lsquo", "‘"},
    {"lt", "<"},        {"macr", "¯"},        {"mdash", "—"},     {"micro", "µ"},
    {"middot", "·"},    {"minus", "−"},       {"mu", "μ"},        {"nabla", "∇"},
    {"nbsp", "\u00A0"}, {"ndash", "–"},       {"ne", "≠"},        {"ni", "∋"},
    {"not", "¬"},       {"notin", "∉"},       {"nsub", "⊄"},      {"ntilde", "ñ"},
    {"nu", "ν"},        {"oacute", "ó"},      {"ocirc", "ô"},     {"oelig", "œ"},
    {"ograve", "ò"},    {"oline", "‾"},       {"omega", "ω"},     {"omicron", "ο"},
    {"oplus", "⊕"},     {"or", "∨"},          {"ordf", "ª"},      {"ordm", "º"},
    {"oslash", "ø"},    {"otilde", "õ"},      {"otimes", "⊗"},    {"ouml", "ö"},
    {"para", "¶"},      {"part", "∂"},        {"permil", "‰"},    {"perp", "⊥"},
    {"phi", "φ"},       {"pi", "π"},          {"piv", "ϖ"},       {"plusmn", "±"},
    {"pound", "£"},     {"prime", "′"},       {"prod", "∏"},      {"prop", "∝"},
    {"psi", "ψ"},       {"quot", "\""},       {"rArr", "⇒"},      {"radic", "√"},
    {"rang", "⟩"},      {"raquo", "»"},       {"rarr", "→"},      {"rceil", "⌉"},
    {"rdquo", "”"},     {"reg", "®"},         {"rfloor", "⌋"},    {"rho", "ρ"},
    {"rlm", "\u200F"},  {"rsaquo", "›"},      {"rsquo", "’"},     {"sbquo", "‚"},
    {"scaron", "š"},    {"sdot", "⋅"},        {"sect", "§"},      {"shy", "\u00AD"},
    {"sigma", "σ"},     {"sigmaf", "ς"},      {"sim", "∼"},       {"spades", "♠"},
    {"sub", "⊂"},       {"sube", "⊆"},        {"sum", "∑"},       {"sup", "⊃"},
    {"sup1", "¹"},      {"sup2", "²"},        {"sup3", "³"},      {"supe", "⊇"},
    {"szlig", "ß"},     {"tau", "τ"},         {"there4", "∴"},    {"theta", "θ"},
    {"thetasym", "ϑ"},  {"thinsp", "\u2009"}, {"thorn", "þ"},     {"tilde", "˜"},
    {"times", "×"},     {"trade", "™"},       {"uArr", "⇑"},      {"uacute", "ú"},
    {"uarr", "↑"},      {"ucirc", "û"},       {"ugrave", "ù"},    {"uml", "¨"},
    {"upsih", "ϒ"},     {"upsilon", "υ"},     {"uuml", "ü"},      {"weierp", "℘"},
    {"xi", "ξ"},        {"yacute", "ý"},      {"yen", "¥"},       {"yuml", "ÿ"},
    {"zeta", "ζ"},      {"zwj", "\u200D"},    {"zwnj", "\u200C"},
};

// The four ASCII runs around the digits and letters. Plain comparisons keep the answer independent
// of the locale, and bytes of multi-byte UTF-8 characters match none of the runs.
bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for anything but a hexadecimal digit, which ends the digit loop in resolveReference.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only zero is replaced here; surrogates and values above U+10FFFF are handed to appendUTF8 as
// they are.
void appendCodePoint(std::string& out, char32_t cp) {
  // NUL is not shown either: references to it read as the replacement character.
  sys::appendUTF8(out, cp == 0 ? kReplacementChar : cp);
}

// Resolves the reference starting at text[0] == '&'; returns the bytes consumed, 0 if none.
std::size_t resolveReference(std::string& out, std::string_view text) {
  // No reference is shorter than three bytes, and the check also covers the reads of text[1] and
  // text[2] below.
  if (text.size() < 3) return 0;
  if (text[1] == '#') {
    const bool hex = text[2] == 'x' || text[2] == 'X';
    // Digits start after "&#" or "&#x". For "&#x41;" they run from 3 to 5, the value is 65 and 6
    // bytes are consumed.
    const std::size_t first = hex ? 3 : 2;
    const std::size_t limit = hex ? kMaxHexDigits : kMaxDecimalDigits;
    char32_t value = 0;
    std::size_t i = first;
    for (; i < text.size() && i - first < limit; ++i) {
      const int digit =
          hex ? hexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Rejects a reference with no digits, with no semicolon, or with too many digits: the loop
    // stops at the limit and then finds another digit where the semicolon should be. Nothing has
    // been appended yet, so returning 0 leaves the output untouched, which appendResolved relies
    // on.
    if (i == first || i >= text.size() || text[i] != ';') return 0;
    appendCodePoint(out, value);
    return i + 1;
  }
  // Scans at most 32 name characters. A longer name leaves an alphanumeric character at i instead
  // of the semicolon and is rejected by the next check.
  std::size_t i = 1;
  while (i < text.size() && i <= kMaxEntityName && isAlnum(text[i])) ++i;
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  const std::string_view name = text.substr(1, i - 1);
  const auto* end = std::end(kNamed);
  // The search needs kNamed in byte order, capitals before small letters, and a new entry put in
  // the wrong place can make names unfindable. Case matters: "Prime" and "prime" are different
  // entries.
  const auto* found =
      std::lower_bound(std::begin(kNamed), end, name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound returns the first entry not less than the name, which need not be equal: "amx"
  // would land on "and". The end test must come first, as there is no entry to read there.
  if (found == end || found->first != name) return 0;
  out += found->second;
  return i + 1;
}

}  // namespace

// Appends to whatever the string already holds. The raw text must not be a view into that same
// string, because growing it could move the bytes being read.
void appendResolved(std::string& out, std::string_view raw) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t special = raw.find_first_of("\\&", i);
    if (special == std::string_view::npos) {
      out.append(raw.substr(i));
      return;
    }
    // Copies the plain run before the special character; it is empty when two specials follow each
    // other.
    out.append(raw.substr(i, special - i));
    i = special;
    if (raw[i] == '\\') {
      if (i + 1 < raw.size() && isAsciiPunctuation(raw[i + 1])) {
        out += raw[i + 1];
        // Skipping both bytes keeps an escaped ampersand from starting a reference: "\&lt;" comes
        // out as "&lt;".
        i += 2;
      } else {
        // A backslash at the end of the text or before anything but ASCII punctuation stands for
        // itself.
        out += '\\';
        ++i;
      }
      continue;
    }
    if (std::size_t used = resolveReference(out, raw.substr(i)); used > 0) {
      i += used;
    } else {
      // Only the ampersand is consumed, so a reference further on is still found: "&foo&lt;" gives
      // "&foo<".
      out += '&';
      ++i;
    }
  }
}

std::string resolved(std::string_view raw) {
  std::string out;
  // Resolving doesn't lengthen the text, so one reservation is enough: even "&ge;" shrinks from
  // four bytes to three.
  out.reserve(raw.size());
  appendResolved(out, raw);
  return out;
}

}  // namespace pyx::termrender
