// Tables: box-drawing borders around cells whose columns share the width by their content, with
// cell text wrapped inside its column: every column keeps room for its longest word when the
// width allows, and what is left goes to the columns with the most text to wrap. A table too
// wide for even one column per cell is shown row by row as "header: value" lines instead.
#include <algorithm>

#include "termrender/context.h"

namespace pyx::termrender {

namespace {

// Narrowest column the bordered layout accepts.
constexpr int kMinColumnWidth = 1;
// Columns each cell adds besides its text: a border and a space on each side, shared borders.
constexpr int kCellOverhead = 3;

struct Cell {
  std::vector<Span> spans;
};

struct Row {
  std::vector<Cell> cells;
  bool header = false;
};

// Column widths within `room`: columns that need no more than an even share keep their
// natural width, the others split what is left evenly.
std::vector<int> fitColumns(const std::vector<int>& natural, int room) {
  const std::size_t count = natural.size();
  std::vector<int> widths(count, 0);
  std::vector<bool> fixed(count, false);
  int remaining = room;
  std::size_t open = count;
  bool changed = true;
  while (changed && open > 0) {
    changed = false;
    const int share = remaining / static_cast<int>(open);
    for (std::size_t c = 0; c < count; ++c) {
      if (!fixed[c] && natural[c] <= share) {
        widths[c] = natural[c];
        fixed[c] = true;
        remaining -= natural[c];
        --open;
        changed = true;
      }
    }
  }
  if (open > 0) {
    const int share = remaining / static_cast<int>(open);
    int extra = remaining % static_cast<int>(open);
    for (std::size_t c = 0; c < count; ++c) {
      if (fixed[c]) continue;
      widths[c] = share + (extra > 0 ? 1 : 0);
      if (extra > 0) --extra;
    }
  }
  return widths;
}

// Column widths within `room` when the longest words fit: each column gets its longest word,
// and the rest of the room is shared out by how much more each column's text would take.
std::vector<int> shareByContent(const std::vector<int>& natural, const std::vector<int>& words,
                                int room) {
  std::vector<int> widths = words;
  int left = room;
  long long slack = 0;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    left -= widths[c];
    slack += natural[c] - words[c];
  }
  if (slack <= 0 || left <= 0) return widths;
  const int shared = left;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const auto share =
        static_cast<int>(shared * static_cast<long long>(natural[c] - words[c]) / slack);
    widths[c] += share;
    left -= share;
  }
  // What rounding left over goes one column at a time to those still short of their text.
  for (bool gave = true; left > 0 && gave;) {
    gave = false;
    for (std::size_t c = 0; c < widths.size() && left > 0; ++c) {
      if (widths[c] < natural[c]) {
        ++widths[c];
        --left;
        gave = true;
      }
    }
  }
  return widths;
}

std::string repeat(std::string_view piece, int times) {
  std::string result;
  result.reserve(piece.size() * static_cast<std::size_t>(std::max(times, 0)));
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

class TableDrawing {
 public:
  TableDrawing(const std::vector<Row>& rows, std::vector<int> widths,
               std::vector<md::Alignment> aligns, const Context& context, std::vector<Line>& out)
      : rows_(rows),
        widths_(std::move(widths)),
        aligns_(std::move(aligns)),
        context_(context),
        out_(out) {}

  void draw() {
    // Rows that take several lines are told apart by a rule between every two rows.
    std::vector<std::vector<std::vector<Line>>> cells;
    bool wraps = false;
    for (const Row& row : rows_) {
      cells.push_back(wrapRow(row));
      for (const std::vector<Line>& lines : cells.back()) wraps = wraps || lines.size() > 1;
    }
    rule("┌", "┬", "┐");
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      row(cells[r]);
      if ((rows_[r].header || wraps) && r + 1 < rows_.size()) rule("├", "┼", "┤");
    }
    rule("└", "┴", "┘");
  }

 private:
  void rule(std::string_view left, std::string_view middle, std::string_view right) {
    std::string text(left);
    int width = 1;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      if (c > 0) {
        text += middle;
        ++width;
      }
      text += repeat("─", widths_[c] + 2);
      width += widths_[c] + 2;
    }
    text += right;
    out_.push_back({context_.styled(text), width + 1});
  }

  std::vector<std::vector<Line>> wrapRow(const Row& row) const {
    std::vector<std::vector<Line>> cellLines(widths_.size());
    for (std::size_t c = 0; c < widths_.size() && c < row.cells.size(); ++c) {
      wrapSpans(row.cells[c].spans, widths_[c], context_.mode, cellLines[c]);
    }
    return cellLines;
  }

  void row(const std::vector<std::vector<Line>>& cellLines) {
    std::size_t height = 1;
    for (const std::vector<Line>& lines : cellLines) height = std::max(height, lines.size());
    const std::string first = context_.styled("│ ");
    const std::string between = context_.styled(" │ ");
    const std::string last = context_.styled(" │");
    for (std::size_t k = 0; k < height; ++k) {
      Line line;
      int column = 0;  // where the next cell's text starts
      for (std::size_t c = 0; c < widths_.size(); ++c) {
        line.text += c == 0 ? first : between;
        column += c == 0 ? 2 : 3;
        const Line empty;
        const Line& cell = k < cellLines[c].size() ? cellLines[c][k] : empty;
        const int pad = std::max(widths_[c] - cell.width, 0);
        int before = 0;
        switch (aligns_[c]) {
          case md::Alignment::None:
          case md::Alignment::Left:
            break;
          case md::Alignment::Right:
            before = pad;
            break;
          case md::Alignment::Center:
            before = pad / 2;
            break;
        }
        line.text.append(static_cast<std::size_t>(before), ' ');
        line.text += cell.text;
        line.text.append(static_cast<std::size_t>(pad - before), ' ');
        if (line.source == kNoSource) line.source = cell.source;
        for (const LinkMark& mark : cell.links) {
          line.links.push_back({mark.link, column + before + mark.column, mark.width});
        }
        column += widths_[c];
      }
      line.text += last;
      int width = 1;
      for (int w : widths_) width += w + kCellOverhead;
      line.width = width;
      out_.push_back(std::move(line));
    }
  }

  const std::vector<Row>& rows_;
  std::vector<int> widths_;
  std::vector<md::Alignment> aligns_;
  const Context& context_;
  std::vector<Line>& out_;
};

// Every row but the header as "header: value" lines, rows apart by a blank line.
void stackedRows(const std::vector<Row>& rows, int width, const Context& context,
                 std::vector<Line>& out) {
  const Row* header = !rows.empty() && rows.front().header ? &rows.front() : nullptr;
  bool firstRow = true;
  for (const Row& row : rows) {
    if (&row == header) continue;
    if (!firstRow) out.push_back(Line{});
    firstRow = false;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      std::vector<Span> spans;
      if (header && c < header->cells.size()) {
        spans = header->cells[c].spans;
        appendSpan(spans, context.document, ": ");
      }
      spans.insert(spans.end(), row.cells[c].spans.begin(), row.cells[c].spans.end());
      wrapSpans(spans, width, context.mode, out);
    }
  }
}

}  // namespace

void tableLines(const md::Node* table, int width, Context& context, std::vector<Line>& out) {
  std::vector<Row> rows;
  std::vector<md::Alignment> aligns;
  for (const md::Node* rowNode = table->firstChild; rowNode; rowNode = rowNode->next) {
    Row row;
    row.header = rowNode->kind == md::NodeKind::TableHeaderRow;
    std::size_t column = 0;
    for (const md::Node* cellNode = rowNode->firstChild; cellNode; cellNode = cellNode->next) {
      Cell cell;
      collectInlines(cellNode, context.look(context.document, Element::Table), context, cell.spans);
      row.cells.push_back(std::move(cell));
      if (aligns.size() <= column) aligns.push_back(cellNode->align());
      ++column;
    }
    rows.push_back(std::move(row));
  }
  const std::size_t columns = aligns.size();
  if (columns == 0) return;

  std::vector<int> natural(columns, kMinColumnWidth);
  std::vector<int> words(columns, kMinColumnWidth);
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      natural[c] = std::max(natural[c], naturalWidth(row.cells[c].spans));
      words[c] = std::max(words[c], longestWord(row.cells[c].spans));
    }
  }
  const int overhead = kCellOverhead * static_cast<int>(columns) + 1;
  const int room = width - overhead;
  if (room < kMinColumnWidth * static_cast<int>(columns)) {
    stackedRows(rows, width, context, out);
    return;
  }
  int total = 0, wordTotal = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    total += natural[c];
    wordTotal += words[c];
  }
  std::vector<int> widths = total <= room       ? natural
                            : wordTotal <= room ? shareByContent(natural, words, room)
                                                : fitColumns(natural, room);
  TableDrawing(rows, std::move(widths), std::move(aligns), context, out).draw();
}

}  // namespace pyx::termrender
