// Positions in the shown document's text and the selection between two of them, as plain data:
// a position is a part of the document, a piece of text inside it (its rich texts in reading
// order: paragraphs, cells row by row, list items, code lines) and a byte offset in that
// piece's text.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace pyx::gui {

struct TextPos {
  std::size_t block = 0;
  std::size_t piece = 0;
  std::uint32_t offset = 0;

  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// A piece index past every piece of a block: its end.
inline constexpr std::size_t kBlockEnd = std::numeric_limits<std::size_t>::max();

struct Selection {
  TextPos anchor;  // where it began
  TextPos focus;   // where it ends now (moves with the mouse)

  TextPos start() const { return std::min(anchor, focus); }
  TextPos end() const { return std::max(anchor, focus); }
  bool empty() const { return anchor == focus; }
  friend bool operator==(const Selection&, const Selection&) = default;
  // The selected byte range of piece `piece` of block `block`, `length` bytes long.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> rangeIn(std::size_t block,
                                                                 std::size_t piece,
                                                                 std::uint32_t length) const;
};

}  // namespace pyx::gui
