// HTML export (-o FILE): one document written as a single self-contained page. The page is
// built whole in memory and then replaces the target file in one piece (see atomic_file), so a
// failure at any step leaves an existing file as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "sys/error.h"

namespace pyx::app {

// Exports the only document of docs to options.Out; options.CDN adds the diagram and formula
// scripts. The version string goes into the footer.
sys::Result<void> exportHTML(const std::vector<std::string>& docs, const cli::Options& options,
                             std::string_view version);

}  // namespace pyx::app
