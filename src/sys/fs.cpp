#include "sys/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sys/file_descriptor.h"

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

namespace {

// "1 GiB" for the document limit, plain bytes for other limits.
std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Error tooLarge(const std::string& name, std::uint64_t maxBytes) {
  return Error{"read " + name + ": larger than the " + sizeText(maxBytes) + " a document may hold"};
}

}  // namespace

Result<std::string> readAll(int fd, const std::string& name, std::uint64_t maxBytes) {
  std::string data;
  struct stat st {};
  bool knownSize = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    knownSize = true;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) return std::unexpected(tooLarge(name, maxBytes));
    data.reserve(static_cast<std::size_t>(size) + 1);
  }
  constexpr std::size_t kChunk = 1 << 16;  // read size when the file size is unknown
  // Reading one byte past the limit tells a document of exactly maxBytes from a larger one.
  const std::uint64_t wanted = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;
  for (;;) {
    const std::size_t old = data.size();
    // A file of known size fits the reserved room, the byte that finds its end included: a
    // larger read would move the whole document to a buffer twice its size.
    const std::size_t spare = data.capacity() - old;
    const std::size_t chunk = knownSize && spare > 0 ? spare : std::max(kChunk, spare);
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, wanted - old));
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
    if (data.size() > maxBytes) return std::unexpected(tooLarge(name, maxBytes));
    if (got == 0) break;
  }
  return data;
}

Result<FileDescriptor> openRegularFile(const std::string& path, std::string_view verb,
                                       struct stat* status) {
  // O_NONBLOCK: opening a FIFO that has no writer returns at once instead of waiting for one.
  // O_NOCTTY: a terminal device named as a document never becomes our controlling terminal.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(osError("open", path, errno));
  if (::fstat(fd.get(), status) != 0) return std::unexpected(osError("stat", path, errno));
  if (!S_ISREG(status->st_mode)) {
    return fail(std::string(verb) + " " + path + ": not a regular file");
  }
  return fd;
}

Result<std::string> readFile(const std::string& path) {
  struct stat st {};
  Result<FileDescriptor> fd = openRegularFile(path, "read", &st);
  if (!fd) return std::unexpected(fd.error());
  const int flags = ::fcntl(fd->get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd->get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return std::unexpected(osError("read", path, errno));
  }
  return readAll(fd->get(), path);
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
