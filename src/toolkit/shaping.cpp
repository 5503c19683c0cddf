/*
 * Decides which code points need a shaper and splits UTF-8 text into grapheme clusters.
 * needsShaping() looks a code point up in a range table, while clusterEnd() and isEmojiSequence()
 * step through bytes with decodeAt(). Those steps are at least one byte long even on malformed
 * input, so the loops come to an end.
 */
#include "toolkit/shaping.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "sys/utf8.h"
#include "toolkit/code_point_ranges.h"

namespace pyx::toolkit {

namespace {

// Sorted. Marks, joining and reordering scripts, joiners and bidirectional controls, variation
// selectors, regional indicators, skin tones and tags.
constexpr std::array kShapedRanges = {
    CodePointRange{0x0300, 0x036F},   CodePointRange{0x0483, 0x0489},
    CodePointRange{0x0590, 0x08FF},   CodePointRange{0x0900, 0x0DFF},
    CodePointRange{0x0E00, 0x0FFF},   CodePointRange{0x1000, 0x109F},
    CodePointRange{0x1700, 0x18AF},   CodePointRange{0x1A00, 0x1C4F},
    CodePointRange{0x1CD0, 0x1CFF},   CodePointRange{0x1DC0, 0x1DFF},
    CodePointRange{0x200C, 0x200F},   CodePointRange{0x202A, 0x202E},
    CodePointRange{0x2066, 0x2069},   CodePointRange{0x20D0, 0x20FF},
    CodePointRange{0xA8E0, 0xA8FF},   CodePointRange{0xFB1D, 0xFDFF},
    CodePointRange{0xFE00, 0xFE0F},   CodePointRange{0xFE20, 0xFE2F},
    CodePointRange{0xFE70, 0xFEFE},   CodePointRange{0x10800, 0x10FFF},
    CodePointRange{0x1E800, 0x1EFFF}, CodePointRange{0x1F1E6, 0x1F1FF},
    CodePointRange{0x1F3FB, 0x1F3FF}, CodePointRange{0xE0000, 0xE01EF},
};

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kKeycap = 0x20E3;

// Needs at < text.size(). ASCII skips the full decoder, and a reported length of 0 becomes 1 so
// that callers move on.
sys::DecodedChar decodeAt(std::string_view text, std::size_t at) {
  auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return {byte, 1, true};
  sys::DecodedChar d = sys::decodeUTF8(text.substr(at));
  if (d.length == 0) d.length = 1;
  return d;
}

}  // namespace

bool needsShaping(char32_t c) {
  // The lowest range in the table starts at U+0300; adding a lower one means lowering this bound
  // too.
  if (c < 0x0300) return false;
  return inRanges(kShapedRanges, c);
}

std::size_t clusterEnd(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  sys::DecodedChar d = decodeAt(text, at);
  std::size_t pos = at + d.length;
  // A malformed sequence forms a cluster by itself, and the loop below likewise stops before one.
  if (!d.valid) return pos;
  // Carries context between calls, because some breaks depend on more than two neighbours: four
  // regional indicators in a row make two flags, so the first cluster ends at byte 8, not 16. In a
  // plainer case, "e" followed by U+0301 and "x" ends at byte 3.
  utf8proc_int32_t state = 0;
  auto previous = static_cast<utf8proc_int32_t>(d.codePoint);
  while (pos < text.size()) {
    sys::DecodedChar next = decodeAt(text, pos);
    if (!next.valid) break;
    auto c = static_cast<utf8proc_int32_t>(next.codePoint);
    if (utf8proc_grapheme_break_stateful(previous, c, &state)) break;
    previous = c;
    pos += next.length;
  }
  return pos;
}

bool isEmojiSequence(std::string_view cluster) {
  std::size_t count = 0;
  bool joined = false;
  for (std::size_t pos = 0; pos < cluster.size();) {
    sys::DecodedChar d = decodeAt(cluster, pos);
    pos += d.length;
    char32_t c = d.codePoint;
    ++count;
    // One of these is enough wherever it stands: the keycap "1" U+FE0F U+20E3 returns true at its
    // second code point.
    if (c == kEmojiPresentation || c == kKeycap || (c >= 0x1F1E6 && c <= 0x1F1FF) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)) {
      return true;
    }
    if (c == kZeroWidthJoiner) joined = true;
  }
  // Joiners also occur between letters of Indic scripts, whose UTF-8 starts with a byte other than
  // F0, so the first byte keeps those out. A single pictograph without a joiner or any of the
  // marks above gives false.
  return joined && count > 1 && cluster.front() == '\xF0';  // a pictograph beyond U+FFFF first
}

}  // namespace pyx::toolkit
