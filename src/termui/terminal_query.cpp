#include "termui/terminal_query.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "sys/fs.h"
#include "termtext/escape.h"

namespace pyx::termui {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';
// Bytes read from the terminal at a time.
constexpr std::size_t kReadChunk = 1024;
// More than any answer to a handful of queries: a terminal that keeps sending is not answering.
constexpr std::size_t kMaxReplyBytes = std::size_t{64} * 1024;

// Whether `sequence`, which scanEscape measured to the end of the bytes read so far, is whole.
bool finished(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  const char kind = sequence[1];
  if (kind == '[') {
    const char last = sequence.back();
    return sequence.size() > 2 && last >= 0x40 && last <= 0x7e;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    return sequence.back() == kBel || (sequence.size() > 3 && sequence.ends_with("\x1b\\"));
  }
  if (kind == '(' || kind == ')') return sequence.size() >= 3;
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One to four hexadecimal digits; none when there are others or too many.
std::optional<unsigned> hexNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    const int v = hexValue(c);
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(v);
  }
  return value;
}

// A channel of "rgb:" scaled from its digits' range to 0..255.
unsigned scaled(unsigned value, std::size_t digits) {
  const unsigned most = (1u << (4 * digits)) - 1;
  return (value * 255 + most / 2) / most;
}

// A channel of "#": the digits are the channel's most significant bits.
unsigned leading(unsigned value, std::size_t digits) {
  const int shift = static_cast<int>(4 * digits) - 8;
  return shift >= 0 ? value >> shift : value << -shift;
}

std::optional<std::uint32_t> parseColour(std::string_view spec) {
  unsigned channels[3] = {};
  if (spec.starts_with("rgb:") || spec.starts_with("rgba:")) {
    spec.remove_prefix(spec.find(':') + 1);
    for (int i = 0; i < 3; ++i) {
      const std::size_t slash = spec.find('/');
      const std::string_view part = spec.substr(0, slash);
      const auto value = hexNumber(part);
      if (!value) return std::nullopt;
      channels[i] = scaled(*value, part.size());
      if (slash == std::string_view::npos) {
        if (i < 2) return std::nullopt;
        spec = {};
      } else {
        spec.remove_prefix(slash + 1);
      }
    }
  } else if (spec.starts_with('#') && spec.size() > 1 && (spec.size() - 1) % 3 == 0) {
    const std::size_t digits = (spec.size() - 1) / 3;
    for (int i = 0; i < 3; ++i) {
      const auto value = hexNumber(spec.substr(1 + static_cast<std::size_t>(i) * digits, digits));
      if (!value) return std::nullopt;
      channels[i] = leading(*value, digits);
    }
  } else {
    return std::nullopt;
  }
  return (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

// Closes a file descriptor that this code opened.
struct OwnedFd {
  int fd = -1;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Whether the bytes hold a whole answer to the device attributes request.
bool answered(std::string_view bytes) {
  for (const std::string& reply : splitReplies(bytes)) {
    if (isDeviceAttributes(reply)) return true;
  }
  return false;
}

}  // namespace

bool dumbTerminal() {
  const char* term = std::getenv("TERM");
  return !term || !*term || std::string_view(term) == "dumb";
}

std::vector<std::string> splitReplies(std::string_view bytes) {
  std::vector<std::string> replies;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t esc = bytes.find(kEsc, i);
    if (esc == std::string_view::npos) break;
    const std::string_view rest = bytes.substr(esc);
    const std::size_t length = termtext::scanEscape(rest).length;
    const std::string_view sequence = rest.substr(0, length);
    if (length == rest.size() && !finished(sequence)) break;
    replies.emplace_back(sequence);
    i = esc + length;
  }
  return replies;
}

bool isDeviceAttributes(std::string_view reply) {
  return reply.size() > 3 && reply.starts_with("\x1b[?") && reply.back() == 'c';
}

std::optional<std::uint32_t> colourReply(std::string_view reply, int code) {
  if (!reply.starts_with("\x1b]")) return std::nullopt;
  reply.remove_prefix(2);
  if (reply.ends_with(kBel)) {
    reply.remove_suffix(1);
  } else if (reply.ends_with("\x1b\\")) {
    reply.remove_suffix(2);
  } else {
    return std::nullopt;
  }
  const std::string number = std::to_string(code) + ";";
  if (!reply.starts_with(number)) return std::nullopt;
  reply.remove_prefix(number.size());
  return parseColour(reply);
}

sys::Result<QueryReplies> queryTerminal(std::span<const std::string_view> queries,
                                        const QueryOptions& options) {
  OwnedFd opened;
  int fd = options.terminal;
  if (fd < 0) {
    opened.fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (opened.fd < 0) return std::unexpected(sys::osError("open", "/dev/tty", errno));
    fd = opened.fd;
  }
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    return std::unexpected(sys::osError("query", "terminal", errno));
  }
  // A process in the background is stopped when it changes the terminal's modes or reads it.
  const pid_t foreground = ::tcgetpgrp(fd);
  if (foreground >= 0 && foreground != ::getpgrp()) {
    return sys::fail("query terminal: not in the foreground");
  }

  // No echo, so the replies never show; no line editing, so they arrive as they come; no
  // signals from keys, so an interrupt cannot leave the terminal in this mode.
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &quiet) != 0) {
    return std::unexpected(sys::osError("query", "terminal", errno));
  }

  std::string request;
  for (const std::string_view query : queries) request += query;
  request += kDeviceAttributesQuery;
  std::string bytes;
  const int writeError = sys::writeAll(fd, request);
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool done = false;
  while (writeError == 0 && !done && bytes.size() < kMaxReplyBytes) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[kReadChunk];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    done = answered(bytes);
  }
  ::tcsetattr(fd, TCSANOW, &saved);
  if (writeError != 0) return std::unexpected(sys::osError("query", "terminal", writeError));

  QueryReplies result;
  result.replies = splitReplies(bytes);
  result.answered = done;
  // An interrupt typed while the keys were not signals still interrupts.
  const char interrupt = static_cast<char>(saved.c_cc[VINTR]);
  if ((saved.c_lflag & ISIG) && interrupt != 0) {
    std::string typed = bytes;
    for (const std::string& reply : result.replies) {
      if (const std::size_t at = typed.find(reply); at != std::string::npos) {
        typed.erase(at, reply.size());
      }
    }
    if (typed.find(interrupt) != std::string::npos) std::raise(SIGINT);
  }
  return result;
}

}  // namespace pyx::termui
