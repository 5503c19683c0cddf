// Starting a program that runs on its own, as the terminal viewer does to open a web address in
// the reader's browser: found on the executable search path, started without a shell, in a
// session of its own with its standard streams on the null device, and never waited for nor
// left behind as a zombie.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::sys {

// The path of an executable program. A name with a slash is a path and is only checked; other
// names are looked up in the directories of $PATH in order.
std::optional<std::string> findProgram(std::string_view name);

// Starts `program` with `args` and returns once it runs (or failed to start); its end is not
// awaited. The error names the program: "start firefox: no such file or directory".
Result<void> startDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace pyx::sys
