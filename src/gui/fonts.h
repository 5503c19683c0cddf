// The fonts the document view draws with, announced before a document is laid out, so that the
// window builds its font atlas once for all of them and scrolling never meets a face or a
// character the atlas lacks.
#pragma once

#include <span>

#include "gui/document_blocks.h"
#include "gui/load.h"
#include "toolkit/text_measurer.h"

namespace pyx::gui {

// Tells the fonts every character the document view will draw of a document, in every face and
// size it uses. `forgetOthers` lets go of the sizes used so far (after a zoom).
void prepareFonts(toolkit::TextMeasurer& fonts, const FontNeeds& needs,
                  std::span<const char32_t> codePoints, const TextSizes& sizes, bool forgetOthers);

}  // namespace pyx::gui
