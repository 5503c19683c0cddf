// What text needs more than one glyph per code point, and where its characters as a reader
// sees them (grapheme clusters) begin and end. Latin, Greek, Cyrillic and CJK text is laid out
// a code point at a time; joining and complex scripts, combining marks, right-to-left text and
// emoji sequences go to a shaper (HarfBuzz in the window).
#pragma once

#include <cstddef>
#include <string_view>

namespace pyx::toolkit {

// True for code points that a run must be shaped for: combining marks, joiners, variation
// selectors, emoji modifiers and flags' letters, and the scripts that join or reorder.
// Everything below U+0300 is false at the cost of one comparison.
bool needsShaping(char32_t codePoint);

// The byte after the grapheme cluster that starts at `at` (at least one code point).
std::size_t clusterEnd(std::string_view text, std::size_t at);

// True when a cluster is drawn as one emoji: a flag, a keycap, a skin tone, a sequence joined
// by U+200D, or anything asking for emoji presentation (U+FE0F).
bool isEmojiSequence(std::string_view cluster);

}  // namespace pyx::toolkit
