#include "sys/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
#include "sys/remove_on_signal.h"

namespace pyx::sys {

namespace {

using detail::Temporaries;

// Attempts at finding an unused temporary name before giving up.
constexpr int kTempAttempts = 100;
// Longest part of the target's name kept in the temporary name, so that it stays within
// NAME_MAX together with the prefix and the random suffix.
constexpr std::size_t kTempBaseLength = 200;
// A temporary name is "." + the target's name + ".tmp-" + this many of kSuffixLetters.
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kSuffixLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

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
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
  std::string suffix(kSuffixLength, 'x');
  for (char& c : suffix) c = kSuffixLetters[pick(generator)];
  return suffix;
}

// The folder that holds a file and the file's name in it. The folder is opened as the path
// writes it, so the kernel resolves links and ".." the way the final open would ("linkdir/.."
// is the parent of where linkdir leads, maybe on another file system), and every later step
// works relative to that descriptor.
struct Place {
  FileDescriptor dir;
  std::string name;

  // The prefix of every temporary name made for this file.
  std::string temporaryPrefix() const {
    std::string prefix(1, '.');
    prefix.append(name, 0, kTempBaseLength).append(".tmp-");
    return prefix;
  }
  bool isTemporaryName(std::string_view candidate) const {
    const std::string prefix = temporaryPrefix();
    if (candidate.size() != prefix.size() + kSuffixLength || !candidate.starts_with(prefix)) {
      return false;
    }
    return candidate.substr(prefix.size()).find_first_not_of(kSuffixLetters) ==
           std::string_view::npos;
  }
};

// Opens the folder of path; invalid, with errno set, when it cannot be reached. A path ending
// in "/" names no file and has no place.
Place placeOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string dir = ".";
  if (slash == 0) dir = "/";
  if (slash != std::string::npos && slash > 0) dir = path.substr(0, slash);
  Place place;
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (place.name.empty()) {
    errno = EISDIR;
    return place;
  }
  place.dir = FileDescriptor(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return place;
}

// An unnamed file is linked into place through its /proc name; without /proc mounted only
// named temporaries work.
bool canLinkUnnamedFiles() {
  static const bool kProcMounted = ::access("/proc/self/fd", X_OK) == 0;
  return kProcMounted;
}

// Removes the temporary files that an earlier write of the same file left behind when it was
// killed. A writer holds a lock on its temporary file for as long as it runs, and the kernel
// drops the lock when the writer dies, however it dies: a file that can be locked is nobody's.
void removeStaleTemporaries(const Place& place) {
  const int listFd = ::openat(place.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, CloseDir> listing(::fdopendir(listFd));
  if (!listing) {
    ::close(listFd);
    return;
  }
  while (const struct dirent* entry = ::readdir(listing.get())) {
    if (!place.isTemporaryName(entry->d_name)) continue;
    FileDescriptor file(::openat(place.dir.get(), entry->d_name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // A temporary file takes the bits of the file it replaces, which may forbid reading.
    if (!file.valid() && errno == EACCES) {
      file = FileDescriptor(::openat(place.dir.get(), entry->d_name,
                                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    struct stat opened {};
    struct stat named {};
    if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    // Still the file that was locked under that name, not one a writer just put there.
    if (::fstatat(place.dir.get(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(place.dir.get(), entry->d_name, 0);
    }
  }
}

// The new content of a file while it is written, in the file's folder: a file without a name
// where the file system can make one (so that nothing is left behind whatever ends the
// process), otherwise a hidden temporary file that a termination signal removes. Either is
// locked while it lives, so that removeStaleTemporaries leaves it alone.
class Temporary {
 public:
  // Creates it; check valid(), and errno when it is not.
  Temporary(const Place& place, Temporaries kind) : place_(place) {
    if (kind == Temporaries::Unnamed && canLinkUnnamedFiles()) {
      fd_ = FileDescriptor(
          ::openat(place_.dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
      // A file system without unnamed files answers EOPNOTSUPP, a kernel without them EISDIR.
      if (fd_.valid() || (errno != EOPNOTSUPP && errno != EISDIR)) {
        lock();
        return;
      }
    }
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
      const std::string name = place_.temporaryPrefix() + randomSuffix();
      int error = 0;
      {
        // No signal may fall between creating the file and tracking it.
        SignalsBlocked blocked;
        fd_ = FileDescriptor(::openat(place_.dir.get(), name.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
        error = errno;
        if (fd_.valid()) {
          cleanup_.track(place_.dir.get(), name);
          name_ = name;
        }
      }
      if (fd_.valid()) {
        lock();
        return;
      }
      if (error != EEXIST) {
        errno = error;
        return;
      }
    }
    errno = EEXIST;
  }

  ~Temporary() {
    if (name_.empty()) return;
    SignalsBlocked blocked;
    ::unlinkat(place_.dir.get(), name_.c_str(), 0);
    cleanup_.forget();
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

  // Gives the written and synced content the file's name, replacing what had it in one step.
  // An unnamed file is linked straight to a name that is free, else to a temporary name that
  // is then renamed over the old file. Returns the failed operation and its errno, if any.
  std::optional<std::pair<std::string_view, int>> publish() {
    if (name_.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
      if (::linkat(AT_FDCWD, self.c_str(), place_.dir.get(), place_.name.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
        return std::nullopt;
      }
      if (errno != EEXIST) return std::pair{"link", errno};
      if (const int error = linkToTemporaryName(self); error != 0) return std::pair{"link", error};
    } else if (fd_.close() != 0) {
      // Some file systems report a deferred write error only here.
      return std::pair{"close", errno};
    }
    SignalsBlocked blocked;
    if (::renameat(place_.dir.get(), name_.c_str(), place_.dir.get(), place_.name.c_str()) != 0) {
      return std::pair{"rename", errno};
    }
    name_.clear();
    cleanup_.forget();
    return std::nullopt;
  }

 private:
  // Holds the lock for the descriptor's life; a file system without locks leaves the file
  // unlocked, and its stale temporaries are then never taken for a live writer's.
  void lock() {
    if (fd_.valid()) ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  }

  int linkToTemporaryName(const std::string& self) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
      const std::string name = place_.temporaryPrefix() + randomSuffix();
      SignalsBlocked blocked;
      if (::linkat(AT_FDCWD, self.c_str(), place_.dir.get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
          0) {
        cleanup_.track(place_.dir.get(), name);
        name_ = name;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  const Place& place_;
  RemoveOnSignal cleanup_;
  FileDescriptor fd_;
  std::string name_;  // empty while the file has no name of its own
};

void syncDirectory(const Place& place) {
  // Best effort: the data itself is already synced.
  FileDescriptor fd(::openat(place.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Writes the temporary file, makes it durable and puts it in place; on any failure the
// temporary file goes and the file in place stays as it was.
Result<void> finishTemporary(Temporary& temp, const Place& place, const std::string& path,
                             const Content& content) {
  if (auto written = content.writeTo(temp.fd(), path); !written) return written;
  if (::fsync(temp.fd()) != 0) return std::unexpected(osError("sync", path, errno));
  if (const auto failed = temp.publish()) {
    return std::unexpected(osError(failed->first, path, failed->second));
  }
  syncDirectory(place);
  return {};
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

Result<void> createNew(const std::string& path, const Content& content, Temporaries kind) {
  const Place place = placeOf(path);
  if (!place.dir.valid()) return std::unexpected(osError("open", path, errno));
  removeStaleTemporaries(place);
  Temporary temp(place, kind);
  if (!temp.valid()) return std::unexpected(osError("open", path, errno));
  return finishTemporary(temp, place, path, content);
}

// An existing regular file is replaced only when the replacement can be the same file in all
// but content: same owner, group and permission bits, and no other hard link that would go on
// showing the old page. Otherwise it is written in place.
Result<void> replaceExisting(const std::string& path, const Content& content, Temporaries kind) {
  // Opened for writing first, as a shell redirect would: a file the user may not write is
  // refused, never replaced behind its back.
  FileDescriptor target(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!target.valid()) return std::unexpected(osError("open", path, errno));
  struct stat st {};
  if (::fstat(target.get(), &st) != 0) return std::unexpected(osError("stat", path, errno));
  if (st.st_nlink > 1) return writeInPlace(target, st, content, path);
  const std::string renameTo = renameTarget(path);
  if (renameTo.empty()) return writeInPlace(target, st, content, path);
  const Place place = placeOf(renameTo);
  if (!place.dir.valid()) return writeInPlace(target, st, content, path);

  removeStaleTemporaries(place);
  std::optional<Temporary> temp(std::in_place, place, kind);
  // A directory we may not write in can still hold a file we may write.
  if (!temp->valid()) return writeInPlace(target, st, content, path);
  struct stat made {};
  bool same = ::fstat(temp->fd(), &made) == 0;
  // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
  if (same && (made.st_uid != st.st_uid || made.st_gid != st.st_gid)) {
    same = ::fchown(temp->fd(), st.st_uid, st.st_gid) == 0;
  }
  // Before any byte is written, so the content is never readable under laxer bits.
  same = same && ::fchmod(temp->fd(), st.st_mode & 07777) == 0;
  if (!same) {
    temp.reset();
    return writeInPlace(target, st, content, path);
  }
  return finishTemporary(*temp, place, path, content);
}

Result<void> writeContent(const std::string& path, const Content& content, Temporaries kind) {
  if (const std::optional<int> fd = descriptorNamed(path); fd && ::fcntl(*fd, F_GETFD) != -1) {
    return content.writeTo(*fd, path);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    struct stat linkSt {};
    // A dangling link or a path that cannot be examined: let open create it or say why not.
    if (errno != ENOENT || ::lstat(path.c_str(), &linkSt) == 0) return writeDirectly(path, content);
    return createNew(path, content, kind);
  }
  if (!S_ISREG(st.st_mode)) return writeDirectly(path, content);
  return replaceExisting(path, content, kind);
}

}  // namespace

Result<void> writeFileAtomically(const std::string& path, std::string_view data) {
  return writeContent(path, Content(data), Temporaries::Unnamed);
}

Result<void> writeFileAtomically(const std::string& path, const Producer& produce) {
  return writeContent(path, Content(produce), Temporaries::Unnamed);
}

namespace detail {

Result<void> writeFileAtomically(const std::string& path, const Producer& produce,
                                 Temporaries kind) {
  return writeContent(path, Content(produce), kind);
}

}  // namespace detail

}  // namespace pyx::sys
