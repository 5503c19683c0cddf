/*
 * Splits a table line into trimmed cell positions at its unescaped pipes, and reads column
 * alignments from a delimiter row that is split the same way. The split clears its output first,
 * so one vector can serve many lines.
 */
#include "markdown/table.h"

#include "markdown/chars.h"

namespace pyx::md {

void splitTableRow(std::string_view line, std::vector<Span>& cells, bool& hasPipe) {
  cells.clear();
  hasPipe = false;
  std::size_t i = 0;
  std::size_t end = line.size();
  while (i < end && isSpaceOrTab(line[i])) ++i;
  while (end > i && isSpaceOrTab(line[end - 1])) --end;
  if (i < end && line[i] == '|') {
    hasPipe = true;
    ++i;
  }
  auto push = [&](std::size_t from, std::size_t to) {
    while (from < to && isSpaceOrTab(line[from])) ++from;
    while (to > from && isSpaceOrTab(line[to - 1])) --to;
    cells.push_back({from, to});
  };
  while (true) {
    std::size_t cellStart = i;
    while (i < end && line[i] != '|') i += (line[i] == '\\' && i + 1 < end) ? 2 : 1;
    if (i >= end) {
      // A blank line or a lone pipe also ends here, with one empty cell.
      push(cellStart, end);
      return;
    }
    hasPipe = true;
    push(cellStart, i);
    ++i;
    if (i >= end) return;  // a closing pipe opens no further cell
  }
}

bool parseDelimiterRow(std::string_view line, std::vector<Span>& cells,
                       std::vector<Alignment>& aligns, bool& hasPipe) {
  for (char c : line) {
    // Cheap refusal of ordinary text before any splitting.
    if (c != '|' && c != ':' && c != '-' && c != ' ' && c != '\t') return false;
  }
  splitTableRow(line, cells, hasPipe);
  aligns.clear();
  if (cells.empty()) return false;
  for (const Span& cell : cells) {
    std::string_view text = line.substr(cell.from, cell.to - cell.from);
    if (text.empty()) return false;
    bool left = text.front() == ':';
    // The size test keeps a lone ":" from counting as both ends. It is then refused below, as "::"
    // is, because no dash remains between from and to; ":-:" leaves one dash and is centred.
    bool right = text.size() > 1 && text.back() == ':';
    std::size_t from = left ? 1 : 0;
    std::size_t to = text.size() - (right ? 1 : 0);
    if (from >= to) return false;
    for (std::size_t k = from; k < to; ++k) {
      if (text[k] != '-') return false;
    }
    aligns.push_back(left && right ? Alignment::Center
                     : left        ? Alignment::Left
                     : right       ? Alignment::Right
                                   : Alignment::None);
  }
  return true;
}

}  // namespace pyx::md
