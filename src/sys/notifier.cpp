/*
 * Turns inotify records into FileEvents. create() opens a non-blocking inotify descriptor and a
 * wake pipe, add() registers directories, and wait() hands out queued events before it polls both
 * descriptors. close() sets a flag and writes to the pipe to end the wait. The mutex covers the
 * directory map, which add() and the reading thread share; the pending queue has no lock, so a
 * single thread may call wait().
 */
#include "sys/notifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace pyx::sys {

namespace {

// What the notifier asks inotify for, and what each inotify bit means to its readers.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                     IN_MOVE_SELF;

// A row applies when any bit of its mask is set, so one record can collect several ops.
struct OpOf {
  std::uint32_t mask;
  FileOp op;
};
constexpr std::array kOps{
    OpOf{IN_CREATE | IN_MOVED_TO, FileOp::Create},
    OpOf{IN_MODIFY | IN_CLOSE_WRITE, FileOp::Write},
    OpOf{IN_DELETE | IN_DELETE_SELF, FileOp::Remove},
    OpOf{IN_MOVED_FROM | IN_MOVE_SELF, FileOp::Rename},
    OpOf{IN_ATTRIB, FileOp::Attribute},
};

// Room for many events per read: each is a header and a name of at most NAME_MAX bytes.
constexpr std::size_t kReadBuffer = 64 * (sizeof(inotify_event) + NAME_MAX + 1);

}  // namespace

struct FileNotifier::State {
  // Below zero means not opened; the destructor skips such descriptors.
  int inotifyFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::atomic<bool> closed{false};
  std::mutex mu;                                       // guards dirs
  std::map<int, std::string> dirs;                     // watch descriptor -> directory
  std::deque<std::variant<FileEvent, Error>> pending;  // read but not yet handed out

  ~State() {
    for (int fd : {inotifyFd, wakeRead, wakeWrite}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Reads what inotify has and turns it into events.
  void readEvents() {
    // The records are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[kReadBuffer];
    const ssize_t got = ::read(inotifyFd, buffer, sizeof buffer);
    if (got < 0) {
      // An interrupted read or an empty queue is no failure; wait() simply polls again.
      if (errno != EINTR && errno != EAGAIN)
        pending.emplace_back(osError("read", "inotify", errno));
      return;
    }
    std::lock_guard lock(mu);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: len counts the name with its padding. Stepping on before the
      // checks below lets each continue move to the next record.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow record carries no valid watch descriptor, so the lookup below would drop it
      // unnoticed.
      if (event->mask & IN_Q_OVERFLOW) {
        pending.emplace_back(Error{"inotify: event queue overflowed"});
        continue;
      }
      const auto dir = dirs.find(event->wd);
      if (dir == dirs.end()) continue;
      FileEvent out;
      out.path = dir->second;
      // Without a name the event concerns the watched directory itself, and the path stays as it
      // is.
      if (event->len > 0) {
        out.path += '/';
        out.path += event->name;
      }
      for (const OpOf& op : kOps) {
        if (event->mask & op.mask) out.ops |= static_cast<std::uint8_t>(op.op);
      }
      // Records whose bits fit no row, such as IN_IGNORED, end here.
      if (out.ops != 0) pending.emplace_back(std::move(out));
    }
  }
};

FileNotifier::FileNotifier(int inotifyFd, int wakeRead, int wakeWrite)
    : state_(std::make_unique<State>()) {
  state_->inotifyFd = inotifyFd;
  state_->wakeRead = wakeRead;
  state_->wakeWrite = wakeWrite;
}

FileNotifier::~FileNotifier() = default;

Result<std::unique_ptr<FileNotifier>> FileNotifier::create() {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return std::unexpected(osError("create", "inotify", errno));
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    // Saved first because close may change errno.
    const int error = errno;
    ::close(fd);
    return std::unexpected(osError("create", "pipe", error));
  }
  return std::unique_ptr<FileNotifier>(new FileNotifier(fd, wake[0], wake[1]));
}

Result<void> FileNotifier::add(const std::string& dir) {
  const int wd = ::inotify_add_watch(state_->inotifyFd, dir.c_str(), kWatchMask | IN_ONLYDIR);
  if (wd < 0) return std::unexpected(osError("watch", dir, errno));
  std::lock_guard lock(state_->mu);
  // inotify returns the same descriptor for a directory already watched, so adding it again
  // overwrites its entry.
  state_->dirs[wd] = dir;
  return {};
}

std::optional<std::variant<FileEvent, Error>> FileNotifier::wait() {
  State& s = *state_;
  while (!s.closed.load()) {
    if (!s.pending.empty()) {
      auto next = std::move(s.pending.front());
      s.pending.pop_front();
      return next;
    }
    std::array<pollfd, 2> fds{{{s.inotifyFd, POLLIN, 0}, {s.wakeRead, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return Error{osError("poll", "inotify", errno)};
    }
    // The wake byte is never read, so the pipe stays readable.
    if (fds[1].revents != 0) break;
    if (fds[0].revents & POLLIN) s.readEvents();
  }
  return std::nullopt;
}

void FileNotifier::close() {
  if (state_->closed.exchange(true)) return;
  const char byte = 'x';
  // The flag is set before this write: a wait that saw it still clear is woken from poll by the
  // byte.
  [[maybe_unused]] const ssize_t wrote = ::write(state_->wakeWrite, &byte, 1);
}

}  // namespace pyx::sys
