#include "termui/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include "sys/fs.h"

namespace pyx::termui {

namespace {

// Signals after which the process ends: the terminal is restored first, then the signal is
// raised again with the handling it had before.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr size_t kFatalCount = std::size(kFatalSignals);
// Room for the restoring handler when the crash was a stack overflow.
constexpr size_t kAltStackSize = size_t{64} * 1024;
// Longest leave sequence we ever build, kept in a fixed buffer the handler can read.
constexpr size_t kMaxLeave = 128;

constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
constexpr std::string_view kMouseOn = "\x1b[?1002h\x1b[?1006h";  // cell motion, SGR coordinates
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l";
constexpr std::string_view kModesOn =
    "\x1b[?25l\x1b[?7l\x1b[?2004h";  // hide cursor, no wrap, paste
constexpr std::string_view kModesOff = "\x1b[0m\x1b[?2004l\x1b[?7h\x1b[?25h";

// What a signal handler needs to put the terminal back. Written before `active` is set and
// only read while it is.
struct Saved {
  std::atomic<bool> active{false};
  std::atomic<int> wakeFd{-1};
  int in = -1;
  int out = -1;
  termios mode{};
  char leave[kMaxLeave] = {};
  size_t leaveLength = 0;
  struct sigaction oldFatal[kFatalCount] = {};
  bool hooked[kFatalCount] = {};
  struct sigaction oldWinch {};
  struct sigaction oldPipe {};
  stack_t oldStack{};
};

Saved saved;
std::atomic<bool> inUse{false};  // one terminal per process
alignas(16) char altStack[kAltStackSize];

// Uses only write and tcsetattr, so a signal handler may call it.
void restoreTerminal() {
  if (!saved.active.exchange(false)) return;
  sys::writeAll(saved.out, std::string_view(saved.leave, saved.leaveLength));
  tcsetattr(saved.in, TCSANOW, &saved.mode);
}

void onFatal(int sig) {
  const int err = errno;
  restoreTerminal();
  for (size_t i = 0; i < kFatalCount; ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &saved.oldFatal[i], nullptr);
  }
  // Blocked while this handler runs, so it arrives as soon as the handler returns.
  raise(sig);
  errno = err;
}

void onResize(int) {
  const int err = errno;
  const int fd = saved.wakeFd.load();
  if (fd >= 0) {
    const char c = kWakeResize;
    [[maybe_unused]] const ssize_t w = ::write(fd, &c, 1);
  }
  errno = err;
}

void installHandlers(int wakeFd) {
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  sigaltstack(&stack, &saved.oldStack);

  struct sigaction fatal {};
  fatal.sa_handler = onFatal;
  fatal.sa_flags = SA_ONSTACK;
  sigemptyset(&fatal.sa_mask);
  for (size_t i = 0; i < kFatalCount; ++i) {
    sigaction(kFatalSignals[i], nullptr, &saved.oldFatal[i]);
    // A signal someone chose to ignore (nohup) stays ignored.
    saved.hooked[i] = saved.oldFatal[i].sa_handler != SIG_IGN;
    if (saved.hooked[i]) sigaction(kFatalSignals[i], &fatal, nullptr);
  }

  saved.wakeFd.store(wakeFd);
  struct sigaction resize {};
  resize.sa_handler = onResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &saved.oldWinch);

  // A terminal that went away shows up as a failed write, not as a silent death.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved.oldPipe);
}

void removeHandlers() {
  sigaction(SIGPIPE, &saved.oldPipe, nullptr);
  sigaction(SIGWINCH, &saved.oldWinch, nullptr);
  saved.wakeFd.store(-1);
  for (size_t i = 0; i < kFatalCount; ++i) {
    if (saved.hooked[i]) sigaction(kFatalSignals[i], &saved.oldFatal[i], nullptr);
  }
  sigaltstack(&saved.oldStack, nullptr);
}

int openTTY() {
  return ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

sys::Result<std::unique_ptr<Terminal>> Terminal::open(const Options& options, int wakeFd) {
  if (inUse.exchange(true)) return sys::fail("terminal already in use");
  std::unique_ptr<Terminal> t(new Terminal);  // gives the terminal back on every early return
  if (options.input >= 0) {
    t->in_ = options.input;
  } else if (isatty(STDIN_FILENO)) {
    t->in_ = STDIN_FILENO;
  } else {
    // The document came on standard input: keys come from the controlling terminal.
    t->opened_ = openTTY();
    if (t->opened_ < 0) return std::unexpected(sys::osError("open", "/dev/tty", errno));
    t->in_ = t->opened_;
  }
  if (options.output >= 0) {
    t->out_ = options.output;
  } else if (isatty(STDOUT_FILENO)) {
    t->out_ = STDOUT_FILENO;
  } else {
    // Output redirected: draw on the terminal the keys come from, where the reader sees it.
    if (t->opened_ < 0 && isatty(t->in_)) t->opened_ = openTTY();
    t->out_ = t->opened_ >= 0 ? t->opened_ : STDOUT_FILENO;
  }

  termios mode{};
  if (tcgetattr(t->in_, &mode) != 0) {
    return std::unexpected(sys::osError("set up", "terminal", errno));
  }

  std::string enter;
  std::string leave;
  if (options.altScreen) enter.append(kAltScreenOn);
  enter.append(kModesOn);
  if (options.mouseCellMotion) {
    enter.append(kMouseOn);
    leave.append(kMouseOff);
  }
  leave.append(kModesOff);
  if (options.altScreen)
    leave.append(kAltScreenOff);
  else
    leave.append("\r\n");

  saved.in = t->in_;
  saved.out = t->out_;
  saved.mode = mode;
  std::memcpy(saved.leave, leave.data(), leave.size());
  saved.leaveLength = leave.size();
  installHandlers(wakeFd);
  saved.active.store(true);
  t->armed_ = true;

  t->raw_ = mode;
  cfmakeraw(&t->raw_);
  t->raw_.c_cc[VMIN] = 1;
  t->raw_.c_cc[VTIME] = 0;
  t->enter_ = std::move(enter);
  if (tcsetattr(t->in_, TCSANOW, &t->raw_) != 0) {
    const int err = errno;
    return std::unexpected(sys::osError("set up", "terminal", err));
  }
  if (auto w = t->write(t->enter_); !w) return std::unexpected(w.error());
  return t;
}

void Terminal::release() {
  restoreTerminal();
}

sys::Result<void> Terminal::resume() {
  if (tcsetattr(in_, TCSANOW, &raw_) != 0) {
    return std::unexpected(sys::osError("set up", "terminal", errno));
  }
  saved.active.store(true);
  return write(enter_);
}

Terminal::~Terminal() {
  if (armed_) {
    restoreTerminal();
    removeHandlers();
  }
  if (opened_ >= 0) ::close(opened_);
  inUse.store(false);
}

std::optional<SizeMsg> terminalSize(const Options& options) {
  const auto sizeOf = [](int fd) -> std::optional<SizeMsg> {
    winsize ws{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      return std::nullopt;
    }
    return SizeMsg{ws.ws_col, ws.ws_row};
  };
  // The same terminals that open() picks, in the same order.
  for (const int fd : {options.output, options.input, STDOUT_FILENO, STDIN_FILENO}) {
    if (auto size = sizeOf(fd)) return size;
  }
  const int tty = openTTY();
  std::optional<SizeMsg> size = sizeOf(tty);
  if (tty >= 0) ::close(tty);
  return size;
}

std::optional<SizeMsg> Terminal::size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    if (ioctl(in_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  }
  return SizeMsg{ws.ws_col, ws.ws_row};
}

sys::Result<void> Terminal::write(std::string_view bytes) const {
  if (const int error = sys::writeAll(out_, bytes); error != 0) {
    return std::unexpected(sys::osError("write", "terminal", error));
  }
  return {};
}

}  // namespace pyx::termui
