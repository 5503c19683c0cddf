// The screen writer: turns the text of a whole screen into the bytes that bring the terminal
// from the last frame to this one. It keeps what each row shows, rewrites only rows that
// changed, cuts every row to the terminal's width by display columns, clears below when the
// frame got shorter, and writes nothing at all for an identical frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pyx::termui {

class Screen {
 public:
  // `view` holds rows separated by "\n"; a final "\n" does not start another row. Rows beyond
  // `height` are not drawn.
  std::string frame(std::string_view view, int width, int height);

  // Forget what the terminal shows, so the next frame clears it and draws every row.
  void invalidate() { drawn_ = false; }
  // Forget what these rows show, so the next frame writes them again.
  void invalidateRows(const std::vector<int>& rows);
  // Whether the next frame of this size clears the screen.
  bool clears(int width, int height) const {
    return !drawn_ || width != width_ || height != height_;
  }

 private:
  std::vector<std::string> rows_;  // what each row shows now, already cut and made safe
  bool drawn_ = false;
  int width_ = 0;
  int height_ = 0;
};

// The rows of a screen's text: split at "\n", without a final empty row.
std::vector<std::string_view> splitRows(std::string_view view);

}  // namespace pyx::termui
