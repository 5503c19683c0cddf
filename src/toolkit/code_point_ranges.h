// Sorted tables of code-point ranges, and the one lookup in them.
#pragma once

#include <algorithm>
#include <iterator>

namespace pyx::toolkit {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Whether c lies in one of the sorted, disjoint ranges of the table.
template <class Table>
bool inRanges(const Table& ranges, char32_t c) {
  auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                             [](char32_t v, const CodePointRange& r) { return v < r.first; });
  return it != std::begin(ranges) && c <= std::prev(it)->last;
}

}  // namespace pyx::toolkit
