// Rendered text as screen lines, taken a piece at a time as the renderer hands it out. The lines
// sit end to end in large blocks instead of one string each, so a long document costs little
// beyond its text, and adding to the end never moves what is already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyx::tui {

class ScreenLines {
 public:
  // Adds a piece of text: every line it ends becomes a line; the rest waits for the next
  // piece. A CR directly before a line end is part of the line end.
  void append(std::string_view text);
  // No more text comes: a line left open becomes the last line. All pieces together then give
  // the lines that termrender::lines gives for their whole text.
  void finish();
  void clear();

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](std::size_t i) const;

 private:
  void push(std::string_view line);

  // Lines end to end, without line ends; each block keeps its capacity once reserved.
  std::vector<std::string> blocks_;
  std::vector<std::size_t> firstLine_;  // the index of each block's first line
  std::vector<std::uint32_t> starts_;   // where each line starts in its block
  std::string open_;                    // the line not yet ended
  bool sawText_ = false;                // anything but a single line end came
  bool sawNewline_ = false;
};

}  // namespace pyx::tui
