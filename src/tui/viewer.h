// The terminal viewer's entry: runs the viewer Model on the terminal, in the alternate screen
// with cell-motion mouse reporting, until the reader quits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/error.h"
#include "tui/model.h"

namespace pyx::tui {

// `docs` is the document list ("-" for standard input), `theme` the renderer's theme, `maxWidth`
// the cap on the rendering width (0 for none), `jumpLine` the source line to open near (0 for the
// top), `openGUI` the window hand-off or empty when the build has no window. Fails when the
// terminal cannot be set up or goes away; the viewer's own troubles show on its status line.
// `pictures` says how the terminal draws pictures (Protocol::None: it does not).
sys::Result<void> runViewer(const std::vector<std::string>& docs, const std::string& theme,
                            std::int64_t maxWidth, std::int64_t jumpLine, OpenGUIFunc openGUI,
                            const PictureTerminal& pictures = {});

}  // namespace pyx::tui
