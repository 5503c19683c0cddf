// The run function shared by both programs: parse the command line, expand the inputs, then do
// exactly one thing (version, help, export, print, window or terminal viewer) and return the
// process exit status. It is the only place that prints errors.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "sys/error.h"

namespace pyx::app {

// Starts the window viewer on the documents and returns when it has closed. Empty in pyx-tui.
using GUIFunc = std::function<sys::Result<void>(
    const std::vector<std::string>& docs, const cli::Options& options, std::string_view version)>;

int run(const std::vector<std::string>& args, std::string_view version, const GUIFunc& gui);

// "-" reads standard input to its end; any other path reads the whole file.
sys::Result<std::string> readDoc(const std::string& path);

// Print mode: every document rendered as terminal text to standard output.
sys::Result<void> printDocs(const std::vector<std::string>& docs, const cli::Options& options);

// Whether print mode uses colour: not with NO_COLOR set, and only on a character device.
bool stdoutIsTTY();

}  // namespace pyx::app
