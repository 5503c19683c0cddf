// Emoji shortcodes from GitHub's list (":rocket:", ":+1:"), made from the gemoji package by
// scripts/gen_emoji.mjs. A shortcode counts only between characters that are not part of a
// word, so times ("10:30:00") and words with colons in them stay as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pyx::md {

// The emoji a shortcode's name (without its colons) stands for; empty for an unknown name.
std::string_view emojiFor(std::string_view name);

struct Shortcode {
  std::string_view emoji;
  std::size_t end = 0;  // just after the closing colon
};

// The shortcode whose opening colon is at `pos` of text, when the name is known and the
// characters on both sides of it are no word characters (the edges of text count as spaces).
std::optional<Shortcode> scanShortcode(std::string_view text, std::size_t pos);

}  // namespace pyx::md
