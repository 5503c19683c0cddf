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

#include "sys/fs.h"
#include "sys/path.h"

namespace pyx::sys {

namespace {

// Attempts at finding an unused temporary name before giving up.
constexpr int kTempAttempts = 100;
// Longest part of the target's name kept in the temporary name, so that it stays within
// NAME_MAX together with the prefix and the random suffix.
constexpr std::size_t kTempBaseLength = 200;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and reports the error that close gives (a deferred write error on some file
  // systems).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

Result<void> writeAllTo(int fd, std::string_view data, const std::string& name) {
  if (const int error = writeAll(fd, data); error != 0) {
    return std::unexpected(osError("write", name, error));
  }
  return {};
}

// Opening with O_TRUNC: for devices and pipes truncation means nothing, and a file reached
// this way (through a dangling link, or when no temporary file can be made) is simply written.
Result<void> writeDirectly(const std::string& path, std::string_view data) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (fd.get() < 0) return std::unexpected(osError("open", path, errno));
  if (auto written = writeAllTo(fd.get(), data, path); !written) return written;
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
// to the file itself. Returns the descriptor and fills name; -1 with errno set on failure.
int createTemporary(const std::string& target, std::string& name) {
  const std::string dir = dirName(target);
  const std::string base = baseName(target).substr(0, kTempBaseLength);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    name = dir + "/." + base + ".tmp-" + randomSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

}  // namespace

Result<void> writeFileAtomically(const std::string& path, std::string_view data) {
  if (const std::optional<int> fd = descriptorNamed(path); fd && ::fcntl(*fd, F_GETFD) != -1) {
    return writeAllTo(*fd, data, path);
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists) {
    struct stat linkSt {};
    // A dangling link or a path that cannot be examined: let open create it or say why not.
    if (errno != ENOENT || ::lstat(path.c_str(), &linkSt) == 0) return writeDirectly(path, data);
  } else if (!S_ISREG(st.st_mode)) {
    return writeDirectly(path, data);
  }

  const std::string target = exists ? renameTarget(path) : path;
  if (target.empty()) return writeDirectly(path, data);
  std::string tempName;
  FileDescriptor fd(createTemporary(target, tempName));
  if (fd.get() < 0) {
    // A directory we may not write in can still hold a file we may write.
    if (exists && (errno == EACCES || errno == EPERM)) return writeDirectly(path, data);
    return std::unexpected(osError("open", path, errno));
  }
  auto fail = [&](std::string_view op, int errnum) -> Result<void> {
    ::unlink(tempName.c_str());
    return std::unexpected(osError(op, path, errnum));
  };
  if (exists) {
    // Before any byte is written, so the content is never readable under laxer bits.
    if (::fchmod(fd.get(), st.st_mode & 07777) != 0) return fail("chmod", errno);
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd.get(), st.st_uid, st.st_gid);
    }
  }
  if (auto written = writeAllTo(fd.get(), data, path); !written) {
    ::unlink(tempName.c_str());
    return written;
  }
  if (::fsync(fd.get()) != 0) return fail("sync", errno);
  if (fd.close() != 0) return fail("close", errno);
  if (::rename(tempName.c_str(), target.c_str()) != 0) return fail("rename", errno);
  syncDirectory(dirName(target));
  return {};
}

}  // namespace pyx::sys
