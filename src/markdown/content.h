// The inline content of a leaf block as one piece of text: its line segments joined, with the
// way back from a position in that text to a byte offset in the source. When the lines lie
// back to back in the source (the common case) the text is the source itself and nothing is
// copied.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/arena.h"
#include "markdown/node.h"

namespace pyx::md {

class Content {
 public:
  void assign(std::string_view source, std::span<const Segment> lines);

  std::string_view text() const { return text_; }
  std::size_t lineCount() const { return starts_.size(); }
  // Position in the text where line i begins.
  std::size_t lineStart(std::size_t i) const { return starts_[i].textPos; }

  // The source offset of text position `pos`. Positions move forward through a parse, so the
  // lookup starts from the line of the previous call.
  std::size_t toSource(std::size_t pos) const;

  // The text in [from, to) as a view that outlives this object: into the source when the
  // range lies there unbroken, otherwise copied into the arena.
  std::string_view stable(std::size_t from, std::size_t to, Arena& arena) const;

  // Appends one segment per line touched by [from, to) to `out`.
  void segments(std::size_t from, std::size_t to, std::vector<Segment>& out) const;

 private:
  struct LineStart {
    std::size_t textPos;
    std::size_t sourcePos;
  };
  std::size_t lineOf(std::size_t pos) const;

  std::string_view source_;
  std::string_view text_;
  std::string scratch_;
  std::vector<LineStart> starts_;
  bool contiguous_ = true;
  mutable std::size_t cursor_ = 0;
};

}  // namespace pyx::md
