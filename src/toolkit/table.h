// A table of text cells: rows of cells in columns, the header rows on the "inputBackground"
// colour, with lines of "separator" around and between the cells. Columns are as wide as
// their content needs. When the table would be wider than its room, the room is shared out by
// content: every column gets at least its longest word and what is left goes to the columns
// whose text can wrap, in proportion to how much more they would take; only when even the
// longest words do not fit are they broken. Each row is as tall as its tallest cell.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/rich_text.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class Table : public Widget {
 public:
  // `cells` row by row, `columns` cells to a row; the first `headerRows` rows are the header.
  // A last row that is short is filled up with empty cells.
  Table(std::size_t columns, std::size_t headerRows, std::vector<std::unique_ptr<RichText>> cells);

  std::size_t columns() const { return columns_; }
  // Without rules the table draws no lines (the cells keep their places): a key/value card.
  void setRuled(bool ruled) { ruled_ = ruled; }
  std::size_t rows() const { return rows_; }
  RichText& cell(std::size_t row, std::size_t column) const;
  // The column widths for a width of the whole table, borders included in none of them.
  std::vector<float> columnWidths(float width);
  // How wide the table is when no cell needs to wrap, borders included.
  float naturalWidth();

  void layout() override;
  void draw(DrawContext& ctx) const override;

  // Room inside a cell around its text.
  static constexpr float kCellInsetX = 8;
  static constexpr float kCellInsetY = 6;

 protected:
  Size measureMinSize() override;
  float measureHeightForWidth(float width) override;
  void invalidate() override;

 private:
  struct Ranges {
    std::vector<float> min;
    std::vector<float> max;
  };
  const Ranges& ranges();
  // The row heights for the given column widths.
  std::vector<float> rowHeights(const std::vector<float>& widths);

  std::size_t columns_;
  std::size_t headerRows_;
  bool ruled_ = true;
  std::size_t rows_ = 0;
  std::vector<RichText*> cells_;
  std::optional<Ranges> ranges_;
  std::vector<float> widths_;   // as laid out
  std::vector<float> heights_;  // as laid out
};

}  // namespace pyx::toolkit
