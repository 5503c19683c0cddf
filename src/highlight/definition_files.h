// Finding language definition files: the program's own directory first (installed beside the
// executable, or the source tree for a build-tree binary), then source-highlight's. Internal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pyx::highlight {

// Directories searched for definition files, in order; only those that exist.
const std::vector<std::string>& definitionDirs();

// The directory that holds the definition file, or empty when none does.
std::string directoryOf(std::string_view definitionFile);

}  // namespace pyx::highlight
