// The run function shared by both programs: parse the command line, expand the inputs, then do
// exactly one thing (version, help, export, print, window or terminal viewer) and return the
// process exit status. It is the only place that prints errors.
#pragma once

#include <cstdint>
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

// Whether standard output takes colour by itself: not with NO_COLOR set, and only on a character
// device.
bool stdoutIsTTY();

// Whether print mode uses colour: never with NO_COLOR set; always with CLICOLOR_FORCE (but "0")
// or FORCE_COLOR set, so that a pipe into a pager gets it; otherwise as stdoutIsTTY says.
bool printColour();

// Whether standard output is a terminal that takes more than text: a terminal, and TERM neither
// unset nor "dumb". Only such a one gets hyperlinks and is asked about itself.
bool stdoutIsTerminal();

// The width of the terminal on standard output in columns; 0 when it is none.
std::int64_t stdoutColumns();

// The theme to render with: "dark" and "light" as they are; "auto" from COLORFGBG when it is
// set, otherwise, when `askTerminal`, from the background colour the terminal reports; dark when
// nothing tells.
std::string resolveTheme(std::string_view theme, bool askTerminal);

}  // namespace pyx::app
