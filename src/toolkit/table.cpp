/*
 * Lays out rich text cells in a grid with one-unit rules between and around them. ranges() caches
 * the narrowest and widest width each column wants, columnWidths() shares the available width out
 * from those, and rowHeights() measures the cells at the result. layout() stores both lists in
 * widths_ and heights_, which draw() relies on for the header background and the rules. Cells are
 * kept row by row in one flat list.
 */
#include "toolkit/table.h"

#include <algorithm>
#include <numeric>

#include "toolkit/draw_context.h"

namespace pyx::toolkit {

namespace {

constexpr float kBorder = 1;
// However narrow its room, a column keeps this much for its text.
constexpr float kNarrowestText = 8;

float sum(const std::vector<float>& v) {
  return std::accumulate(v.begin(), v.end(), 0.0f);
}

}  // namespace

// At least one column is assumed, which keeps the modulo and division valid. A short last row is
// filled with empty cells: 5 cells in 2 columns gain one and make 3 rows.
Table::Table(std::size_t columns, std::size_t headerRows,
             std::vector<std::unique_ptr<RichText>> cells)
    : columns_(std::max<std::size_t>(1, columns)), headerRows_(headerRows) {
  while (cells.size() % columns_ != 0) cells.push_back(std::make_unique<RichText>());
  rows_ = cells.size() / columns_;
  for (auto& c : cells) cells_.push_back(static_cast<RichText*>(&addChild(std::move(c))));
}

// Does no range check: row must be below rows_ and column below columns_.
RichText& Table::cell(std::size_t row, std::size_t column) const {
  return *cells_[row * columns_ + column];
}

void Table::invalidate() {
  ranges_.reset();
}

const Table::Ranges& Table::ranges() {
  // Comes before the test of ranges_, so that anything it resets is rebuilt in this same call.
  syncCaches();
  if (!ranges_) {
    Ranges r{std::vector<float>(columns_, 0), std::vector<float>(columns_, 0)};
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      WidthRange w = cells_[i]->widthRange();
      std::size_t c = i % columns_;
      r.min[c] = std::max(r.min[c], w.min + 2 * kCellInsetX);
      r.max[c] = std::max(r.max[c], w.max + 2 * kCellInsetX);
    }
    ranges_ = std::move(r);
  }
  return *ranges_;
}

std::vector<float> Table::columnWidths(float width) {
  const Ranges& r = ranges();
  // There is one more rule than there are columns, counting both outer edges.
  float room = std::max(0.0f, width - kBorder * static_cast<float>(columns_ + 1));
  float most = sum(r.max);
  if (most <= room) return r.max;
  float least = sum(r.min);
  std::vector<float> out(columns_);
  if (least >= room) {
    // Not even the longest words fit: every column gives up in proportion, words break.
    float floor = 2 * kCellInsetX + kNarrowestText;
    for (std::size_t c = 0; c < columns_; ++c) {
      // Minimums of 100 and 300 in a room of 200 become 50 and 150, unless the floor is higher.
      // The floor wins over the room, so the columns together may come out wider than the table.
      out[c] = std::max(floor, least > 0 ? r.min[c] * room / least : room / columns_);
    }
    return out;
  }
  // Every column its longest word; what is left to those that would wrap, by how much more
  // they would take.
  float share = (room - least) / (most - least);
  // Reached only when least < room < most, so the share lies between 0 and 1 and its divisor is
  // not zero. Minimums 40 and 60, maximums 100 and 200 and a room of 200 give a share of 100 / 200
  // = 0.5 and widths of 70 and 130, which fill the room exactly.
  for (std::size_t c = 0; c < columns_; ++c) out[c] = r.min[c] + (r.max[c] - r.min[c]) * share;
  return out;
}

float Table::naturalWidth() {
  return sum(ranges().max) + kBorder * static_cast<float>(columns_ + 1);
}

// A row is as high as its tallest cell. With 3 columns, cell 7 belongs to row 7 / 3 = 2 and column
// 7 % 3 = 1.
std::vector<float> Table::rowHeights(const std::vector<float>& widths) {
  std::vector<float> out(rows_, 0);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    float inner = std::max(0.0f, widths[i % columns_] - 2 * kCellInsetX);
    float h = cells_[i]->heightForWidth(inner) + 2 * kCellInsetY;
    out[i / columns_] = std::max(out[i / columns_], h);
  }
  return out;
}

Size Table::measureMinSize() {
  // Matches the floor in columnWidths(), plus a rule for each column and a closing one.
  float width = 2 * kCellInsetX + kNarrowestText + kBorder;
  width = width * static_cast<float>(columns_) + kBorder;
  float at = size().width > 0 ? size().width : sum(ranges().max);
  return {width, heightForWidth(at)};
}

float Table::measureHeightForWidth(float width) {
  return sum(rowHeights(columnWidths(width))) + kBorder * static_cast<float>(rows_ + 1);
}

void Table::layout() {
  widths_ = columnWidths(size().width);
  heights_ = rowHeights(widths_);
  float y = kBorder;
  for (std::size_t row = 0; row < rows_; ++row) {
    float x = kBorder;
    for (std::size_t c = 0; c < columns_; ++c) {
      RichText& text = cell(row, c);
      text.move({x + kCellInsetX, y + kCellInsetY});
      text.resize({std::max(0.0f, widths_[c] - 2 * kCellInsetX),
                   std::max(0.0f, heights_[row] - 2 * kCellInsetY)});
      // Widths of 70 and 130 put the columns at x = 1 and 72, and the closing rule at 202.
      x += widths_[c] + kBorder;
    }
    y += heights_[row] + kBorder;
  }
}

void Table::draw(DrawContext& ctx) const {
  // Until layout() has filled both lists there is nothing to index, so nothing is drawn.
  if (widths_.size() != columns_ || heights_.size() != rows_) return;
  float width = sum(widths_) + kBorder * static_cast<float>(columns_ + 1);
  float height = sum(heights_) + kBorder * static_cast<float>(rows_ + 1);
  float header = kBorder;
  // headerRows_ may exceed the rows there are, hence the limit.
  for (std::size_t row = 0; row < std::min(headerRows_, rows_); ++row) {
    header += heights_[row] + kBorder;
  }
  // Painted before the cells so that their text lies on top.
  if (headerRows_ > 0) ctx.fillRect({{0, 0}, {width, header}}, ctx.color("inputBackground"));
  drawChildren(ctx);
  if (!ruled_) return;
  Color line = ctx.color("separator");
  // Only the lines between rows in view: a table of many thousand rows would otherwise add
  // each of them to every frame.
  float clipTop = ctx.clip().top() - ctx.origin().y;
  // The clip is moved into the table's own coordinates, in which y below is counted: a clip bottom
  // of 600 with the origin at -300 becomes 900.
  float clipBottom = ctx.clip().bottom() - ctx.origin().y;
  float y = 0;
  for (std::size_t row = 0; row <= rows_ && y <= clipBottom; ++row) {
    // Rules above the view are skipped, but y still adds up their rows to find the later ones. The
    // pass with row == rows_ draws the bottom edge and has no height to add.
    if (y + kBorder >= clipTop) ctx.fillRect({{0, y}, {width, kBorder}}, line);
    if (row < rows_) y += heights_[row] + kBorder;
  }
  float x = 0;
  for (std::size_t c = 0; c <= columns_; ++c) {
    ctx.fillRect({{x, 0}, {kBorder, height}}, line);
    if (c < columns_) x += widths_[c] + kBorder;
  }
}

}  // namespace pyx::toolkit
