// The reading place kept between runs for the window: a document's place as the source line
// of the part at the top of the view, looked up when the document opens and written when the
// reader leaves it. Places are stored by src/places, in the XDG state folder; a document that
// has no file (standard input) has none, and a state file that cannot be read counts as empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/anchor.h"
#include "gui/load.h"
#include "sys/error.h"

namespace pyx::gui {

// The 1-based source line of the part a place is in (a note's first line in the footnotes).
std::int64_t sourceLineOf(const LoadedDoc& doc, Anchor place);

// The line the reader left the document at last time, if any.
std::optional<std::int64_t> rememberedLine(const std::string& path);

// Keeps `line` as the document's place; nothing for a document without a file.
sys::Result<void> rememberLine(const std::string& path, std::int64_t line);

}  // namespace pyx::gui
