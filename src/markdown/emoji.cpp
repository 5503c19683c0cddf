#include "markdown/emoji.h"

#include <algorithm>
#include <iterator>

#include "markdown/chars.h"
#include "markdown/unicode.h"

namespace pyx::md {

namespace {

struct Emoji {
  std::string_view name;
  std::string_view value;
};

constexpr Emoji kEmoji[] = {
#include "markdown/emoji_table.inc"
};

// The longest name, so that a colon followed by a long word is given up on early.
constexpr std::size_t kLongestName = [] {
  std::size_t longest = 0;
  for (const Emoji& e : kEmoji) longest = std::max(longest, e.name.size());
  return longest;
}();

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '+' || c == '-';
}

}  // namespace

std::string_view emojiFor(std::string_view name) {
  const auto* found =
      std::lower_bound(std::begin(kEmoji), std::end(kEmoji), name,
                       [](const Emoji& e, std::string_view n) { return e.name < n; });
  if (found == std::end(kEmoji) || found->name != name) return {};
  return found->value;
}

std::optional<Shortcode> scanShortcode(std::string_view text, std::size_t pos) {
  // Most colons end a word ("Note: ..."): the byte after them rules them out cheapest.
  if (pos + 1 >= text.size() || text[pos] != ':' || !isNameChar(text[pos + 1]) ||
      isUnicodeWordChar(codePointBefore(text, pos))) {
    return std::nullopt;
  }
  std::size_t end = pos + 1;
  while (end < text.size() && end - pos - 1 <= kLongestName && isNameChar(text[end])) ++end;
  const std::size_t length = end - pos - 1;
  if (length == 0 || length > kLongestName || end >= text.size() || text[end] != ':') {
    return std::nullopt;
  }
  if (isUnicodeWordChar(codePointAt(text, end + 1))) return std::nullopt;
  const std::string_view emoji = emojiFor(text.substr(pos + 1, length));
  if (emoji.empty()) return std::nullopt;
  return Shortcode{emoji, end + 1};
}

}  // namespace pyx::md
