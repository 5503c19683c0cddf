// The plain text of a part of the document, as copying it gives it and as search looks in it:
// the same walk as its widgets (part_walk.h), the words of its segments, pieces joined as
// PieceLeads joins them. Copying a part whose widgets are made reads the widgets and gets the
// same text.
#pragma once

#include <string>

#include "gui/part_walk.h"
#include "gui/parts.h"

namespace pyx::gui {

// The text of one part; `document` is the document the parts were made of.
std::string partText(const Part& part, const WalkContext& context);

// The text of every text segment of a list, one after another.
std::string segmentsText(const toolkit::Segments& segments);

}  // namespace pyx::gui
