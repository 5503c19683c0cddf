#include "sys/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "sys/file_descriptor.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "sys/remove_on_signal.h"

namespace pyx::sys {

namespace {

// Attempts at finding an unused temporary name before giving up.
constexpr int kTempAttempts = 100;
// Longest part of the target's name kept in the temporary name, so that it stays within
// NAME_MAX together with the prefix and the random suffix.
constexpr std::size_t kTempBaseLength = 200;

Result<void> writeAllTo(int fd, std::string_view data, const std::string& name) {
  if (const int error = writeAll(fd, data); error != 0) {
    return std::unexpected(osError("write", name, error));
  }
  return {};
}

// What is written: bytes at hand, or a producer that hands them over in pieces.
class Content {
 public:
  explicit Content(std::string_view data) : data_(data) {}
  explicit Content(const Producer& produce) : produce_(&produce) {}

  // Writes all of it to fd; after a failed write the rest is not written.
  Result<void> writeTo(int fd, const std::string& name) const {
    if (!produce_) return writeAllTo(fd, data_, name);
    int error = 0;
    (*produce_)([&](std::string_view piece) {
      if (error == 0) error = writeAll(fd, piece);
    });
    if (error != 0) return std::unexpected(osError("write", name, error));
    return {};
  }

  // All of it at once, gathered in storage when it is produced.
  std::string_view whole(std::string& storage) const {
    if (!produce_) return data_;
    (*produce_)([&](std::string_view piece) { storage += piece; });
    return storage;
  }

 private:
  std::string_view data_;
  const Producer* produce_ = nullptr;
};

// For what is not a regular file (a pipe, a device) and for a new file reached through a
// dangling link: opened and written as a shell redirect would.
Result<void> writeDirectly(const std::string& path, const Content& content) {
  FileDescriptor fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, kNewFileMode));
  if (!fd.valid()) return std::unexpected(osError("open", path, errno));
  if (auto written = content.writeTo(fd.get(), path); !written) return written;
  if (fd.close() != 0) return std::unexpected(osError("close", path, errno));
  return {};
}

// Rewrites an existing regular file through a descriptor open for writing: for a file that may
// be written but not replaced. The whole new size is reserved before the first byte is written,
// so a full disk, a quota or a size limit fails while the old content is still intact.
Result<void> writeInPlace(FileDescriptor& fd, const struct stat& old, const Content& content,
                          const std::string& path) {
  std::string storage;
  const std::string_view data = content.whole(storage);
  const auto size = static_cast<off_t>(data.size());
  if (size > 0) {
    int error = 0;
    do {
      error = ::fallocate(fd.get(), 0, 0, size) == 0 ? 0 : errno;
    } while (error == EINTR);
    // Some file systems cannot reserve space at all; writing is then all that is left.
    if (error != 0 && error != EOPNOTSUPP) {
      // Reserving past the old end may have lengthened the file: give it its old length back.
      if (size > old.st_size) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), old.st_size);
      }
      return std::unexpected(osError("write", path, error));
    }
  }
  if (auto written = writeAllTo(fd.get(), data, path); !written) return written;
  if (::ftruncate(fd.get(), size) != 0) return std::unexpected(osError("truncate", path, errno));
  if (::fsync(fd.get()) != 0) return std::unexpected(osError("sync", path, errno));
  if (fd.close() != 0) return std::unexpected(osError("close", path, errno));
  return {};
}

std::string randomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

// A new file beside target, created with kNewFileMode so that the umask applies as it would
// to the file itself, and tracked so that a termination signal removes it. Returns the
// descriptor (invalid on failure, with errno set) and fills name.
FileDescriptor createTemporary(const std::string& target, std::string& name,
                               RemoveOnSignal& cleanup) {
  const std::string dir = dirName(target);
  const std::string base = baseName(target).substr(0, kTempBaseLength);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    name = dir + "/." + base + ".tmp-" + randomSuffix();
    FileDescriptor fd;
    int error = 0;
    {
      // No signal may fall between creating the file and tracking it.
      SignalsBlocked blocked;
      fd = FileDescriptor(
          ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
      error = errno;
      if (fd.valid()) cleanup.track(name);
    }
    if (fd.valid() || error != EEXIST) {
      errno = error;
      return fd;
    }
  }
  errno = EEXIST;
  return FileDescriptor();
}

void removeTemporary(const std::string& name, RemoveOnSignal& cleanup) {
  SignalsBlocked blocked;
  ::unlink(name.c_str());
  cleanup.forget();
}

void syncDirectory(const std::string& dir) {
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: the data itself is already synced
}

// The descriptor that a name such as /dev/stdout, /dev/fd/N or /proc/self/fd/N stands for.
// Writing to it keeps the mode the caller opened it in (a redirection in append mode gets
// appended to), where opening the name again would start a new, truncated file.
std::optional<int> descriptorNamed(std::string_view path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view digits = path.substr(prefix.size());
    int fd = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (ec == std::errc() && end == digits.data() + digits.size()) return fd;
  }
  return std::nullopt;
}

// The regular file that a rename must replace: the path itself, or where its links lead.
std::string renameTarget(const std::string& path) {
  struct stat linkSt {};
  if (::lstat(path.c_str(), &linkSt) != 0 || !S_ISLNK(linkSt.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

// Writes the temporary file, makes it durable and renames it over target; on any failure the
// temporary file goes and target stays as it was.
Result<void> finishTemporary(FileDescriptor& fd, const std::string& tempName,
                             const std::string& target, const std::string& path,
                             const Content& content, RemoveOnSignal& cleanup) {
  auto fail = [&](std::string_view op, int errnum) -> Result<void> {
    removeTemporary(tempName, cleanup);
    return std::unexpected(osError(op, path, errnum));
  };
  if (auto written = content.writeTo(fd.get(), path); !written) {
    removeTemporary(tempName, cleanup);
    return written;
  }
  if (::fsync(fd.get()) != 0) return fail("sync", errno);
  if (fd.close() != 0) return fail("close", errno);
  {
    SignalsBlocked blocked;
    if (::rename(tempName.c_str(), target.c_str()) != 0) return fail("rename", errno);
    cleanup.forget();
  }
  syncDirectory(dirName(target));
  return {};
}

Result<void> createNew(const std::string& path, const Content& content) {
  RemoveOnSignal cleanup;
  std::string tempName;
  FileDescriptor fd = createTemporary(path, tempName, cleanup);
  if (!fd.valid()) return std::unexpected(osError("open", path, errno));
  return finishTemporary(fd, tempName, path, path, content, cleanup);
}

// An existing regular file is replaced only when the replacement can be the same file in all
// but content: same owner, group and permission bits, and no other hard link that would go on
// showing the old page. Otherwise it is written in place.
Result<void> replaceExisting(const std::string& path, const Content& content) {
  // Opened for writing first, as a shell redirect would: a file the user may not write is
  // refused, never replaced behind its back.
  FileDescriptor target(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!target.valid()) return std::unexpected(osError("open", path, errno));
  struct stat st {};
  if (::fstat(target.get(), &st) != 0) return std::unexpected(osError("stat", path, errno));
  if (st.st_nlink > 1) return writeInPlace(target, st, content, path);
  const std::string renameTo = renameTarget(path);
  if (renameTo.empty()) return writeInPlace(target, st, content, path);

  RemoveOnSignal cleanup;
  std::string tempName;
  FileDescriptor fd = createTemporary(renameTo, tempName, cleanup);
  // A directory we may not write in can still hold a file we may write.
  if (!fd.valid()) return writeInPlace(target, st, content, path);
  struct stat temp {};
  bool same = ::fstat(fd.get(), &temp) == 0;
  // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
  if (same && (temp.st_uid != st.st_uid || temp.st_gid != st.st_gid)) {
    same = ::fchown(fd.get(), st.st_uid, st.st_gid) == 0;
  }
  // Before any byte is written, so the content is never readable under laxer bits.
  same = same && ::fchmod(fd.get(), st.st_mode & 07777) == 0;
  if (!same) {
    removeTemporary(tempName, cleanup);
    return writeInPlace(target, st, content, path);
  }
  return finishTemporary(fd, tempName, renameTo, path, content, cleanup);
}

Result<void> writeContent(const std::string& path, const Content& content) {
  if (const std::optional<int> fd = descriptorNamed(path); fd && ::fcntl(*fd, F_GETFD) != -1) {
    return content.writeTo(*fd, path);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    struct stat linkSt {};
    // A dangling link or a path that cannot be examined: let open create it or say why not.
    if (errno != ENOENT || ::lstat(path.c_str(), &linkSt) == 0) return writeDirectly(path, content);
    return createNew(path, content);
  }
  if (!S_ISREG(st.st_mode)) return writeDirectly(path, content);
  return replaceExisting(path, content);
}

}  // namespace

Result<void> writeFileAtomically(const std::string& path, std::string_view data) {
  return writeContent(path, Content(data));
}

Result<void> writeFileAtomically(const std::string& path, const Producer& produce) {
  return writeContent(path, Content(produce));
}

}  // namespace pyx::sys
