// Link syntax shared by inline links and link reference definitions: labels, destinations and
// titles, label normalisation, and the table of reference definitions of one document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "markdown/arena.h"
#include "markdown/content.h"

namespace pyx::md {

// A link label holds at most this many characters between its brackets.
inline constexpr std::size_t kMaxLabelLength = 999;
// A footnote label holds at most this many bytes.
inline constexpr std::size_t kMaxFootnoteLabel = 999;
// Unescaped parentheses in a bare destination nest at most this deep.
inline constexpr int kMaxParenDepth = 32;

struct Span {
  std::size_t from = 0;
  std::size_t to = 0;
};

// A label "[...]" at `pos`: returns the position after ']' and sets `inner`, or 0.
std::size_t scanLinkLabel(std::string_view text, std::size_t pos, Span& inner);
// A destination at `pos`: returns its end and sets `value` (without angle brackets), or 0.
// An empty bare destination does not count.
std::size_t scanLinkDestination(std::string_view text, std::size_t pos, Span& value);
// A title at `pos`: returns its end and sets `value` (without the quotes), or 0.
std::size_t scanLinkTitle(std::string_view text, std::size_t pos, Span& value);

struct LinkReference {
  std::string_view destination;
  std::string_view title;
  bool hasTitle = false;
};

class ReferenceMap {
 public:
  bool empty() const { return map_.empty(); }
  // Adds a definition unless one with the same normalised label exists.
  void add(std::string_view label, const LinkReference& reference);
  const LinkReference* find(std::string_view label);

 private:
  std::unordered_map<std::string, LinkReference> map_;
  std::string key_;
};

// Normalised form of a label for matching: case folded, inner white space collapsed.
void normalizeLabel(std::string_view label, std::string& out);

// Reads the link reference definitions at the start of `content` into `refs`; returns the
// number of lines they take.
std::size_t parseReferenceDefinitions(const Content& content, ReferenceMap& refs, Arena& arena);

}  // namespace pyx::md
