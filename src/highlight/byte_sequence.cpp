/*
 * Turns a regular expression of fixed length into a list of byte sets, one for each position, and
 * searches text with that list. byteSequenceOf() walks the pattern and gets the sets from
 * escapeSet() and classSet(), which build on isPosixMember(). An expression found not to fit this
 * form gives nullopt, and the helpers' nullopt is passed on in the same way. ByteSequence::find()
 * then tries the sets at successive positions of the text.
 */
#include "highlight/byte_sequence.h"

#include "highlight/pattern_syntax.h"

namespace pyx::highlight {

namespace {

using ByteSet = std::bitset<256>;

// The POSIX classes as Boost reads them in the C locale: ASCII only.
bool isPosixMember(std::string_view name, unsigned char c) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  if (name == "alpha") return alpha;
  if (name == "digit") return digit;
  if (name == "alnum") return alpha || digit;
  if (name == "word") return alpha || digit || c == '_';
  if (name == "upper") return c >= 'A' && c <= 'Z';
  if (name == "lower") return c >= 'a' && c <= 'z';
  if (name == "xdigit") return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  if (name == "space") return c == ' ' || (c >= '\t' && c <= '\r');
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "punct") return c >= 0x21 && c <= 0x7E && !alpha && !digit;
  if (name == "print") return c >= 0x20 && c <= 0x7E;
  if (name == "graph") return c >= 0x21 && c <= 0x7E;
  if (name == "cntrl") return c < 0x20 || c == 0x7F;
  return false;
}

// The set of a class escape (\d, \w, \s and their complements) or of an escaped character.
std::optional<ByteSet> escapeSet(char e) {
  const std::string_view names = "dwsDWS";
  if (std::size_t k = names.find(e); k != std::string_view::npos) {
    // k % 3 picks the class and k >= 3 the complement: 'W' is at k = 4, so it gives "word" with
    // each membership inverted.
    const std::string_view posix = k % 3 == 0 ? "digit" : k % 3 == 1 ? "word" : "space";
    ByteSet set{};
    for (int c = 0; c < 256; ++c) {
      set[static_cast<std::size_t>(c)] =
          isPosixMember(posix, static_cast<unsigned char>(c)) != (k >= 3);
    }
    return set;
  }
  constexpr std::string_view kControls = "tnrfva";
  constexpr std::string_view kValues = "\t\n\r\f\v\a";
  ByteSet set{};
  if (std::size_t k = kControls.find(e); k != std::string_view::npos) {
    // kControls and kValues run in parallel: 'n' at index 1 gives the newline at index 1.
    set[static_cast<unsigned char>(kValues[k])] = true;
    return set;
  }
  if (isAlpha(e) || isDigit(e)) return std::nullopt;  // assertions, references, hex, ...
  set[static_cast<unsigned char>(e)] = true;
  return set;
}

// The set of the bracket expression cls (brackets included).
std::optional<ByteSet> classSet(std::string_view cls) {
  ByteSet set{};
  std::size_t i = 1;
  const bool negated = i < cls.size() && cls[i] == '^';
  if (negated) ++i;
  // Stops before the last byte, the closing bracket, so cls[i + 1] can be read throughout the
  // body.
  while (i + 1 < cls.size()) {
    // The single byte just read, which a following '-' may take as the start of a range; -1 when
    // the item was a whole class.
    int low = -1;
    if (cls[i] == '[' && cls[i + 1] == ':') {
      const std::size_t close = cls.find(":]", i);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view name = cls.substr(i + 2, close - i - 2);
      for (int c = 0; c < 256; ++c) {
        if (isPosixMember(name, static_cast<unsigned char>(c)))
          set[static_cast<std::size_t>(c)] = true;
      }
      i = close + 2;
    } else if (cls[i] == '\\') {
      std::optional<ByteSet> escaped = escapeSet(cls[i + 1]);
      if (!escaped) return std::nullopt;
      // Counted because an escape for one byte, such as \t, may start a range, while \d with its
      // ten members may not.
      int members = 0;
      for (int c = 0; c < 256; ++c) {
        if ((*escaped)[static_cast<std::size_t>(c)]) {
          set[static_cast<std::size_t>(c)] = true;
          low = c;
          ++members;
        }
      }
      if (members != 1) low = -1;  // a class escape cannot start a range
      i += 2;
    } else if (cls[i] == '[' && (cls[i + 1] == '=' || cls[i + 1] == '.')) {
      return std::nullopt;
    } else {
      low = static_cast<unsigned char>(cls[i]);
      set[static_cast<std::size_t>(low)] = true;
      ++i;
    }
    // A range: low '-' high, unless the '-' ends the class.
    if (low >= 0 && i + 2 < cls.size() && cls[i] == '-' && cls[i + 1] != ']') {
      // For "[a-f]" low is 97 and i stands on the '-'; high becomes 102, the bytes 97 to 102 are
      // set, and i moves by 2, past "-f".
      int high = static_cast<unsigned char>(cls[i + 1]);
      std::size_t width = 1;
      if (cls[i + 1] == '\\') {
        std::optional<ByteSet> escaped = escapeSet(cls[i + 2]);
        if (!escaped) return std::nullopt;
        high = -1;
        for (int c = 0; c < 256; ++c) {
          if ((*escaped)[static_cast<std::size_t>(c)]) high = c;
        }
        // An escaped end takes two characters, the backslash and the one after it.
        width = 2;
      } else if (cls[i + 1] == '[') {
        return std::nullopt;
      }
      // A reversed range such as "[z-a]" gives up the whole pattern.
      if (high < low) return std::nullopt;
      for (int c = low; c <= high; ++c) set[static_cast<std::size_t>(c)] = true;
      i += 1 + width;
    }
  }
  // Done last, when all members are in. It covers all 256 byte values, so "[^a]" includes the
  // newline.
  if (negated) set.flip();
  return set;
}

}  // namespace

std::optional<ByteSequence> byteSequenceOf(std::string_view pattern) {
  // Groups that wrap the whole expression change nothing.
  while (pattern.starts_with("(?:") && pattern.ends_with(")") &&
         closingParen(pattern, 0) == pattern.size() - 1) {
    // Drops "(?:" and ")", four characters in all. The closingParen() test keeps "(?:a)(?:b)"
    // whole, since its first group ends before the last character.
    pattern = pattern.substr(3, pattern.size() - 4);
  }
  ByteSequence sequence;
  if (pattern == "\\z" || pattern == "\\'") {
    // The end of the text takes up no byte, so it is a flag and atoms stays empty; find() looks at
    // the flag first.
    sequence.endOfText = true;
    return sequence;
  }
  ByteSet alternatives{};  // the union, while the expression is single characters
  bool hasAlternatives = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::optional<ByteSet> atom;
    std::size_t next = i + 1;
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return std::nullopt;
      atom = escapeSet(pattern[i + 1]);
      next = i + 2;
    } else if (c == '[') {
      next = skipClass(pattern, i);
      if (next == std::string_view::npos) return std::nullopt;
      atom = classSet(pattern.substr(i, next - i));
    } else if (c == '|') {
      hasAlternatives = true;
      // Branches can merge into one set only when each is a single byte set: "a|b|[cd]" ends as
      // one atom with four members, while "ab|c" is refused.
      if (sequence.atoms.size() != 1) return std::nullopt;
      alternatives |= sequence.atoms[0];
      sequence.atoms.clear();
      i = next;
      continue;
    } else if (std::string_view("()*+?{}^$.").find(c) != std::string_view::npos) {
      return std::nullopt;
    } else {
      atom = ByteSet{};
      (*atom)[static_cast<unsigned char>(c)] = true;
    }
    if (!atom) return std::nullopt;
    // A quantifier after the atom makes the length vary.
    if (next < pattern.size() &&
        std::string_view("*+?{").find(pattern[next]) != std::string_view::npos) {
      // This refuses fixed counts such as "a{3}" as well.
      return std::nullopt;
    }
    sequence.atoms.push_back(*atom);
    i = next;
  }
  if (hasAlternatives) {
    // The last branch has no '|' after it, so it is checked and merged here; an empty one, as in
    // "a|", is refused.
    if (sequence.atoms.size() != 1) return std::nullopt;
    sequence.atoms = {alternatives | sequence.atoms[0]};
  }
  // find() reads atoms.front(), so a sequence without atoms may leave this function only with
  // endOfText set.
  if (sequence.atoms.empty()) return std::nullopt;
  return sequence;
}

// Gives the position of the first match, or npos.
std::size_t ByteSequence::find(std::string_view text) const {
  if (endOfText) return text.size();
  const std::size_t length = atoms.size();
  if (text.size() < length) return std::string_view::npos;
  const ByteSet& first = atoms.front();
  for (std::size_t i = 0; i + length <= text.size(); ++i) {
    if (!first[static_cast<unsigned char>(text[i])]) continue;
    // The first set has already matched, so the comparison goes on from the second; a sequence of
    // one atom returns at once.
    std::size_t k = 1;
    while (k < length && atoms[k][static_cast<unsigned char>(text[i + k])]) ++k;
    if (k == length) return i;
  }
  return std::string_view::npos;
}

}  // namespace pyx::highlight
