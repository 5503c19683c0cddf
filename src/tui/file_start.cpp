#include "tui/file_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pyx::tui {

sys::Result<FileStart> readFileStart(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: a named pipe without a writer opens at once; O_NOCTTY: a terminal named as a
  // document never becomes the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(sys::osError("open", path, errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(sys::osError("stat", path, errno));
  if (!S_ISREG(st.st_mode)) return sys::fail("read " + path + ": not a regular file");

  // One byte more than asked for tells a file of exactly maxBytes from a longer one.
  FileStart start;
  start.text.resize(maxBytes + 1);
  std::size_t got = 0;
  while (got < start.text.size()) {
    const ssize_t n = ::read(fd, start.text.data() + got, start.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(sys::osError("read", path, errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  start.whole = got <= maxBytes;
  start.text.resize(std::min(got, maxBytes));
  return start;
}

}  // namespace pyx::tui
