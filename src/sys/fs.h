// Whole-file reads and file status, with errors that name the operation and the path
// ("stat nope.md: no such file or directory").
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"
#include "sys/file_descriptor.h"

namespace pyx::sys {

// The largest document any mode reads: beyond it a file or standard input is refused rather
// than read until memory runs out.
inline constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{1} << 30;

// stat(2) (following links) or lstat(2) (not following them).
Result<struct stat> fileStatus(const std::string& path);
Result<struct stat> linkStatus(const std::string& path);

// A regular file opened for reading, and its status. The open never waits and never adopts a
// terminal, and anything else (a FIFO, a device, a directory, also reached through a link) is
// refused: a name can never make a read block. `verb` names the use in errors ("read", "map").
Result<FileDescriptor> openRegularFile(const std::string& path, std::string_view verb,
                                       struct stat* status);

// The whole content of a regular file. Anything else (a FIFO, a device, a directory, also
// reached through a link) is refused without reading, so a name can never make a read block
// or run without end; so is a file larger than kMaxDocumentBytes.
Result<std::string> readFile(const std::string& path);

// Everything readable from a descriptor until end of file; `name` labels errors. More than
// maxBytes is an error, reported as soon as the limit is passed rather than after reading on.
Result<std::string> readAll(int fd, const std::string& name,
                            std::uint64_t maxBytes = kMaxDocumentBytes);

// Writes all of data to fd, retrying short and interrupted writes. Returns 0 or the errno of
// the failed write. Uses nothing but write(2), so a signal handler may call it.
int writeAll(int fd, std::string_view data) noexcept;

// The names in a directory, without "." and "..", in byte order.
struct DirEntry {
  std::string name;
  bool isDirectory = false;  // the entry itself, links not followed
};
Result<std::vector<DirEntry>> readDirectory(const std::string& path);

}  // namespace pyx::sys
