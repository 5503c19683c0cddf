// Writing a file so that readers never see half of it, with the rights a shell redirect has.
// The new content is written beside its target (in the folder the path leads to, links and
// ".." resolved by the kernel) as a file without a name (O_TMPFILE), synced and linked into
// place, so that nothing is left behind whatever ends the process; a new file gets 0644 less
// the umask. Where the file system cannot make a file without a name, a hidden temporary file
// stands in: SIGINT, SIGTERM and SIGHUP remove it, and one left by a killed write is removed by
// the next write of the same target. An existing regular file must be writable by the caller,
// as for a redirect; it is replaced the same way when the replacement can keep its owner, group
// and permission bits and it has no other hard link. Otherwise, or when the directory may not
// be written, it is rewritten in place, with its whole new size reserved first, so running out
// of space fails before any old byte is overwritten. Anything that is not a regular file, such
// as a pipe or a device, is written directly, and /dev/stdout, /dev/stderr, /dev/fd/N and
// /proc/self/fd/N are written to that descriptor.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sys/error.h"

namespace pyx::sys {

// Permission bits of a newly created file, before the process's umask.
inline constexpr unsigned kNewFileMode = 0644;

// Replaces the whole content of path with data. Errors name path, not the temporary file
// ("open out.html: permission denied", "write out.html: no space left on device").
Result<void> writeFileAtomically(const std::string& path, std::string_view data);

// The same for content made while it is written, so that it is never held whole: the producer
// hands it over in pieces to the writer it is given, once. Only a file that must be rewritten
// in place is gathered first, because its whole size is reserved before the first byte.
using PieceWriter = std::function<void(std::string_view)>;
using Producer = std::function<void(const PieceWriter&)>;
Result<void> writeFileAtomically(const std::string& path, const Producer& produce);

namespace detail {

// For tests: Named takes the way of a file system without unnamed files.
enum class Temporaries { Unnamed, Named };
Result<void> writeFileAtomically(const std::string& path, const Producer& produce,
                                 Temporaries kind);

}  // namespace detail

}  // namespace pyx::sys
