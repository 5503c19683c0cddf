// The start of a document file, read at once however large the file is, so that the viewer can
// show a first screen before the whole file is in. Only regular files are read, and opening
// never waits (a named pipe with no writer is refused, not waited on).
#pragma once

#include <cstddef>
#include <string>

#include "sys/error.h"

namespace pyx::tui {

struct FileStart {
  std::string text;    // at most the bytes asked for
  bool whole = false;  // the text is the whole file
};

// Up to `maxBytes` from the start of the file; errors name the operation and the path, as
// sys::readFile's do.
sys::Result<FileStart> readFileStart(const std::string& path, std::size_t maxBytes);

}  // namespace pyx::tui
