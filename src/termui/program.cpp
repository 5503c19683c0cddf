// The event loop: messages in, Update, View, the changed rows out.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <mutex>

#include "termui/keys.h"
#include "termui/screen.h"
#include "termui/terminal.h"
#include "termui/termui.h"

namespace pyx::termui {

namespace {

// How long a lone ESC waits for the rest of a sequence before it counts as the escape key.
constexpr int kEscapeDelayMs = 50;
// Bytes read from the terminal at a time.
constexpr size_t kReadChunk = 4096;
// The size assumed while a terminal reports none.
constexpr SizeMsg kFallbackSize{80, 24};
// The byte Send writes into the wake pipe.
constexpr char kWakeSend = 's';

// Both ends of the pipe that wakes the loop for resizes and sent messages.
struct WakePipe {
  int read = -1;
  int write = -1;
  WakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~WakePipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
};

}  // namespace

Command Command::quit() {
  Command c;
  c.quit_ = true;
  return c;
}

Command Command::run(Task task) {
  Command c;
  c.task_ = std::move(task);
  return c;
}

Command Command::release(Task task) {
  Command c = run(std::move(task));
  c.release_ = true;
  return c;
}

struct Program::State {
  Model& model;
  Options options;
  std::mutex mu;  // guards inbox and wakeFd, which Send reaches from other threads
  std::deque<Msg> inbox;
  int wakeFd = -1;

  State(Model& m, Options o) : model(m), options(o) {}
};

Program::Program(Model& model, Options options) : state_(std::make_unique<State>(model, options)) {}

Program::~Program() = default;

void Program::send(Msg msg) {
  std::lock_guard lock(state_->mu);
  state_->inbox.push_back(std::move(msg));
  if (state_->wakeFd >= 0) {
    const char c = kWakeSend;
    [[maybe_unused]] const ssize_t w = ::write(state_->wakeFd, &c, 1);
  }
}

sys::Result<void> Program::run() {
  WakePipe wake;
  if (wake.read < 0) return std::unexpected(sys::osError("create", "pipe", errno));
  auto opened = Terminal::open(state_->options, wake.write);
  if (!opened) return std::unexpected(opened.error());
  Terminal& term = **opened;
  {
    std::lock_guard lock(state_->mu);
    state_->wakeFd = wake.write;
  }
  struct Unhook {
    State& s;
    ~Unhook() {
      std::lock_guard lock(s.mu);
      s.wakeFd = -1;
    }
  } unhook{*state_};

  Model& model = state_->model;
  KeyDecoder decoder;
  Screen screen;
  std::deque<Msg> queue;
  bool quit = false;

  SizeMsg size = kFallbackSize;
  sys::Result<void> lost;  // set when the terminal could not be taken back after a release

  // Runs a command; a task's message comes next, before input that arrived meanwhile.
  auto perform = [&](const Command& c) {
    if (c.quits()) quit = true;
    if (!c.task()) return;
    if (!c.releases()) {
      if (auto m = c.task()()) queue.push_front(std::move(*m));
      return;
    }
    term.release();
    std::optional<Msg> m = c.task()();
    if (lost = term.resume(); !lost) {
      quit = true;
      return;
    }
    decoder.flush();  // keys typed at the other program are not ours
    screen.invalidate();
    if (auto s = term.size()) size = *s;
    queue.push_front(size);
    if (m) queue.push_front(std::move(*m));
  };
  auto takeInbox = [&] {
    std::lock_guard lock(state_->mu);
    while (!state_->inbox.empty()) {
      queue.push_back(std::move(state_->inbox.front()));
      state_->inbox.pop_front();
    }
  };
  auto enqueue = [&](std::vector<InputEvent> events) {
    for (InputEvent& e : events) {
      std::visit([&](auto& m) { queue.emplace_back(std::move(m)); }, e);
    }
  };

  perform(model.init());
  if (auto s = term.size()) {
    size = *s;
    queue.emplace_back(size);
  }

  while (true) {
    takeInbox();
    while (!quit && !queue.empty()) {
      Msg m = std::move(queue.front());
      queue.pop_front();
      perform(model.update(m));
    }
    if (!lost) return lost;
    if (quit) break;
    if (auto w = term.write(screen.frame(model.view(), size.width, size.height)); !w) return w;

    std::array<pollfd, 2> fds{{{term.input(), POLLIN, 0}, {wake.read, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), decoder.pending() ? kEscapeDelayMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(sys::osError("poll", "terminal", errno));
    }
    if (ready == 0) {
      enqueue(decoder.flush());
      continue;
    }
    if (fds[1].revents & POLLIN) {
      char bytes[64];
      bool resized = false;
      ssize_t n;
      while ((n = ::read(wake.read, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) resized = resized || bytes[i] == kWakeResize;
      }
      takeInbox();  // before the keys read below, which arrived later
      if (resized) {
        if (auto s = term.size(); s && (s->width != size.width || s->height != size.height)) {
          size = *s;
          queue.emplace_back(size);
        }
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[kReadChunk];
      const ssize_t n = ::read(term.input(), bytes, sizeof bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return std::unexpected(sys::osError("read", "terminal", errno));
      if (n == 0) return sys::fail("read terminal: end of input");
      enqueue(decoder.feed(std::string_view(bytes, static_cast<size_t>(n))));
    }
  }
  // The model's last word, usually an empty screen, before the terminal is given back.
  if (auto w = term.write(screen.frame(model.view(), size.width, size.height)); !w) return w;
  return {};
}

sys::Result<void> run(Model& model, const Options& options) {
  return Program(model, options).run();
}

}  // namespace pyx::termui
