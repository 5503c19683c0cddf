// The cell structure of GFM table lines: the delimiter row with its alignments, and the split
// of a header or body row into trimmed cells at unescaped pipes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "markdown/links.h"
#include "markdown/node.h"

namespace pyx::md {

// Splits `line` (without its line end) into cells, as positions within `line`; tells
// whether the line held an unescaped pipe.
void splitTableRow(std::string_view line, std::vector<Span>& cells, bool& hasPipe);

// Reads a delimiter row such as "| :--- | ---: |"; false when `line` is not one. `cells` is
// scratch space.
bool parseDelimiterRow(std::string_view line, std::vector<Span>& cells,
                       std::vector<Alignment>& aligns, bool& hasPipe);

}  // namespace pyx::md
