// The modes that Run dispatches to, each in a file of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "sys/error.h"
#include "tui/model.h"

namespace pyx::app {

// HTML export (-o FILE): the only document of docs written to options.Out as a single
// self-contained page, options.CDN adding the diagram and formula scripts and the version going
// into the footer. The page is built whole in memory and then replaces the target in one piece,
// so a failure at any step leaves an existing file as it was.
sys::Result<void> exportHTML(const std::vector<std::string>& docs, const cli::Options& options,
                             std::string_view version);

// The terminal viewer on the documents; openGUI is the window hand-off, empty without a window.
sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            tui::OpenGUIFunc openGUI);

}  // namespace pyx::app
