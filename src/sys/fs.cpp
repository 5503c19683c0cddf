#include "sys/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pyx::sys {

Result<struct stat> fileStatus(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(osError("stat", path, errno));
  return st;
}

Result<struct stat> linkStatus(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::unexpected(osError("lstat", path, errno));
  return st;
}

Result<std::string> readAll(int fd, const std::string& name) {
  std::string data;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
  }
  constexpr std::size_t kChunk = 1 << 16;  // read size when the file size is unknown
  for (;;) {
    const std::size_t old = data.size();
    const std::size_t room = std::max(kChunk, data.capacity() - old);
    data.resize(old + room);
    const ssize_t got = ::read(fd, data.data() + old, room);
    if (got < 0) {
      if (errno == EINTR) {
        data.resize(old);
        continue;
      }
      return std::unexpected(osError("read", name, errno));
    }
    data.resize(old + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return data;
}

Result<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(osError("open", path, errno));
  auto data = readAll(fd, path);
  ::close(fd);
  return data;
}

int writeAll(int fd, std::string_view data) noexcept {
  while (!data.empty()) {
    const ssize_t wrote = ::write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

Result<std::vector<DirEntry>> readDirectory(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return std::unexpected(osError("open", path, errno));
  std::vector<DirEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      const std::string full = path + "/" + std::string(name);
      isDirectory = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), isDirectory});
    errno = 0;
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) return std::unexpected(osError("readdirent", path, readError));
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace pyx::sys
