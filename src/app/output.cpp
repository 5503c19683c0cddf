/*
 * Both calls hand the text to sys::writeAll; a failure on standard output is returned, one on
 * standard error is dropped.
 */
#include "app/output.h"

#include <unistd.h>

#include "sys/fs.h"

namespace pyx::app {
sys::Result<void> writeOut(std::string_view text) {
  if (const int error = sys::writeAll(STDOUT_FILENO, text); error != 0) {
    return std::unexpected(sys::osError("write", "/dev/stdout", error));
  }
  return {};
}

void writeErr(std::string_view text) {
  sys::writeAll(STDERR_FILENO, text);
}

}  // namespace pyx::app
