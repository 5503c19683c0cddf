// Searching a document: the parts whose text, as the window shows and copies it, holds a query.
// It walks every part's tree, which takes a tenth of a second on a 10 MB document, so the host
// runs it on a worker (threads.h) and the result comes back as a FoundMsg.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/load.h"

namespace pyx::gui {

// The top-level parts of `d` (footnotes are not searched) whose lowered text holds `lowered`,
// in order. Cells and lines are joined by tabs and line ends when copied; a space of the
// query matches them.
std::vector<std::int64_t> searchParts(const LoadedDoc& d, std::string_view lowered);

}  // namespace pyx::gui
