// The names the document chooser shows: each document's file name, and where two documents
// share one, as much of their folders as tells them apart ("cli/README.md", "docs/README.md").
#pragma once

#include <string>
#include <vector>

namespace pyx::gui {

// One name per path, in order. A path given twice gets its file name alone.
std::vector<std::string> chooserNames(const std::vector<std::string>& paths);

}  // namespace pyx::gui
