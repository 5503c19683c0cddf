#include "app/output.h"

#include <unistd.h>

#include <cerrno>

namespace pyx::app {
namespace {

int writeFully(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

}  // namespace

sys::Result<void> writeOut(std::string_view text) {
  if (const int error = writeFully(STDOUT_FILENO, text); error != 0) {
    return std::unexpected(sys::osError("write", "/dev/stdout", error));
  }
  return {};
}

void writeErr(std::string_view text) {
  writeFully(STDERR_FILENO, text);
}

}  // namespace pyx::app
