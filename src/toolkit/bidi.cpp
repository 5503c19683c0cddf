/*
 * Works out paragraph direction and per-character embedding levels with FriBidi, then turns levels
 * into a left-to-right drawing order. The functions share no state: levels from embeddingLevels,
 * gathered per piece of a line, are what displayOrder takes. Text that cannot be analysed falls
 * back to left to right in stored order.
 */
#include "toolkit/bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

#include "sys/utf8.h"

namespace pyx::toolkit {

TextDirection paragraphDirection(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
    // Moves at least one byte even if the decoder reports length 0, so malformed text cannot stall
    // the loop.
    pos += std::max<std::size_t>(1, d.length);
    if (!d.valid) continue;
    FriBidiCharType type = fribidi_get_bidi_type(d.codePoint);
    // Digits, spaces and punctuation fail this test, so "12 " followed by a Hebrew letter is right
    // to left.
    if (FRIBIDI_IS_LETTER(type) && FRIBIDI_IS_STRONG(type)) {
      return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    }
  }
  return TextDirection::LeftToRight;
}

TextDirection embeddingLevels(std::span<const char32_t> codePoints,
                              std::vector<std::uint8_t>& levels) {
  auto n = static_cast<FriBidiStrIndex>(codePoints.size());
  // Level 0 everywhere is also the result left behind when FriBidi fails below.
  levels.assign(codePoints.size(), 0);
  if (n == 0) return TextDirection::LeftToRight;
  std::vector<FriBidiChar> chars(codePoints.begin(), codePoints.end());
  std::vector<FriBidiCharType> types(codePoints.size());
  std::vector<FriBidiBracketType> brackets(codePoints.size());
  std::vector<FriBidiLevel> out(codePoints.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;  // from the first strong character
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, out.data()) ==
      0) {
    return TextDirection::LeftToRight;  // out of memory: shown in stored order
  }
  for (std::size_t i = 0; i < out.size(); ++i) levels[i] = static_cast<std::uint8_t>(out[i]);
  return FRIBIDI_IS_RTL(base) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

void displayOrder(std::span<const std::uint8_t> levels, std::vector<std::uint32_t>& order) {
  order.resize(levels.size());
  std::iota(order.begin(), order.end(), 0u);
  if (levels.empty()) return;
  std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
  std::uint8_t lowestOdd = 255;
  for (std::uint8_t l : levels) {
    if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
  }
  // 255 means no odd level was found, so the stored order stands.
  if (lowestOdd == 255) return;
  for (int level = highest; level >= lowestOdd; --level) {
    for (std::size_t i = 0; i < levels.size();) {
      // Levels are looked up through order because earlier passes have already moved pieces.
      // Levels {1,2,2} give 0,2,1 after level 2 and 1,2,0 after level 1: the level 2 pair,
      // reversed twice, still reads forwards.
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < levels.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

bool startsRightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFE) || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067 ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

}  // namespace pyx::toolkit
