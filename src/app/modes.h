// The modes that Run dispatches to, each in a file of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "sys/error.h"

namespace pyx::app {

// The viewer's window hand-off: opens one document in the window and returns when it closes.
using WindowHandOff = std::function<sys::Result<void>(const std::string& path)>;

sys::Result<void> exportHTML(const std::vector<std::string>& docs, const cli::Options& options,
                             std::string_view version);

sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            WindowHandOff openGUI);

}  // namespace pyx::app
