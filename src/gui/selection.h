// Selected text in the document view, kept in document terms: a position is a block (a part
// of the shown document), a piece of text inside it (its rich texts in reading order: the
// paragraphs, cells row by row, list items, code lines) and a byte offset in that piece's plain
// text. Blocks that are let go and made again keep their selection, and copying a selection
// over blocks never made reads their text from the document model instead of their widgets.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/text_position.h"
#include "toolkit/rich_text.h"
#include "toolkit/widget.h"

namespace pyx::gui {

// The texts a reader can select in a block's widgets, in reading order.
std::vector<toolkit::RichText*> textPieces(toolkit::Widget& block);

// The position nearest a point (absolute coordinates) in the widgets of block `index`: in the
// piece under the point, else the nearest piece, rows before columns.
TextPos positionIn(toolkit::Widget& block, std::size_t index, toolkit::Point at);

// The word around a byte offset: letters, digits, "_" and anything not ASCII; on any other
// character, that character alone.
std::pair<std::uint32_t, std::uint32_t> wordAround(std::string_view text, std::uint32_t offset);

// The copied text of pieces of one block from (fromPiece, fromOffset) to (toPiece, toOffset),
// toPiece kBlockEnd for the end: each piece after its copy separator, with its prefix when it
// is copied from its start.
std::string piecesText(const std::vector<toolkit::RichText*>& pieces, std::size_t fromPiece,
                       std::uint32_t fromOffset, std::size_t toPiece, std::uint32_t toOffset);

}  // namespace pyx::gui
