// Writing a file so that readers never see half of it. A regular file (or a missing one) is
// replaced through a temporary file in the same directory that is written, synced and renamed
// over it, so a failure at any point leaves the old content untouched; an existing file keeps
// its permission bits (and, where allowed, its owner), a new one gets 0644 less the umask.
// Anything that is not a regular file, such as a pipe or a device, is written directly, and
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written to that descriptor.
#pragma once

#include <string>
#include <string_view>

#include "sys/error.h"

namespace pyx::sys {

// Permission bits of a newly created file, before the process's umask.
inline constexpr unsigned kNewFileMode = 0644;

// Replaces the whole content of path with data. Errors name path, not the temporary file
// ("open out.html: permission denied", "write out.html: no space left on device").
Result<void> writeFileAtomically(const std::string& path, std::string_view data);

}  // namespace pyx::sys
