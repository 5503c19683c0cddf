/*
 * Builds each frame by splitting the view into rows, fitting them to the width and comparing them
 * with the fitted rows kept from the previous call. That record is updated before the caller has
 * written anything, so the returned bytes must reach the terminal in call order, or later
 * comparisons go wrong.
 */
#include "termui/screen.h"

#include <string>

#include "termtext/width.h"

namespace pyx::termui {

namespace {

constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kClearLine = "\x1b[2K";
constexpr std::string_view kClearBelow = "\x1b[J";
constexpr std::string_view kResetStyle = "\x1b[0m";

// Takes a row counted from 0, while the terminal counts from 1: row 0 gives "\x1b[1;1H".
void moveTo(std::string& out, size_t row) {
  out.append("\x1b[").append(std::to_string(row + 1)).append(";1H");
}

}  // namespace

// The rows point into the caller's text, which must outlive them. "a\n\nb\n" gives "a", "" and
// "b"; a lone "\n" gives one empty row.
std::vector<std::string_view> splitRows(std::string_view view) {
  std::vector<std::string_view> rows;
  if (view.empty()) return rows;
  if (view.back() == '\n') view.remove_suffix(1);
  size_t start = 0;
  while (true) {
    const size_t nl = view.find('\n', start);
    rows.push_back(view.substr(start, nl == std::string_view::npos ? nl : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return rows;
}

void Screen::invalidateRows(const std::vector<int>& rows) {
  for (const int row : rows) {
    // No row is ever cut to hold a lone line end, so the next frame differs there.
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
      std::string& shown = rows_[static_cast<std::size_t>(row)];
      shown.clear();
      shown.push_back('\n');
    }
  }
}

std::string Screen::frame(std::string_view view, int width, int height) {
  if (width != width_ || height != height_) drawn_ = false;
  width_ = width;
  height_ = height;

  std::vector<std::string_view> source = splitRows(view);
  if (height >= 0 && source.size() > static_cast<size_t>(height)) source.resize(height);
  std::vector<std::string> rows;
  rows.reserve(source.size());
  for (std::string_view r : source) rows.push_back(termtext::fitLine(r, width));

  std::string out;
  if (!drawn_) {
    out.append(kResetStyle).append(kClearScreen);
    for (size_t i = 0; i < rows.size(); ++i) {
      // The clear just above already left this row blank.
      if (rows[i].empty()) continue;
      moveTo(out, i);
      out.append(rows[i]).append(kResetStyle);
    }
    drawn_ = true;
  } else {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i < rows_.size() && rows_[i] == rows[i]) continue;
      moveTo(out, i);
      out.append(kClearLine).append(rows[i]).append(kResetStyle);
    }
    // Going from 5 rows to 3 puts the cursor on index 3, the first stale row, and erases from
    // there down.
    if (rows.size() < rows_.size()) {
      moveTo(out, rows.size());
      out.append(kClearBelow);
    }
  }
  rows_ = std::move(rows);
  return out;
}

}  // namespace pyx::termui
