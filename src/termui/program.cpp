// The event loop: messages in, Update, View, the changed rows out.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <deque>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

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

// Messages from other threads: Send and spawned tasks. Shared with those tasks, so that one
// finishing after the program has ended still finds it.
struct Mailbox {
  std::mutex mu;  // guards inbox and wakeFd
  std::deque<Msg> inbox;
  int wakeFd = -1;  // the loop's wake pipe while it runs

  void post(Msg msg) {
    std::lock_guard lock(mu);
    inbox.push_back(std::move(msg));
    if (wakeFd >= 0) {
      const char c = kWakeSend;
      [[maybe_unused]] const ssize_t w = ::write(wakeFd, &c, 1);
    }
  }
};

// Runs a task on a thread of its own and posts its message. Where no thread can be had, the
// task runs at once instead.
void spawnTask(const std::shared_ptr<Mailbox>& mailbox, const Task& task) {
  const auto work = [mailbox, task] {
    if (std::optional<Msg> m = task()) mailbox->post(std::move(*m));
  };
  try {
    std::thread(work).detach();
  } catch (const std::system_error&) {
    work();
  }
}

}  // namespace

Command Command::quit() {
  Command c;
  c.quit_ = true;
  return c;
}

Command Command::of(Kind kind, Task task) {
  Command c;
  c.actions_.push_back({kind, std::move(task)});
  return c;
}

Command Command::run(Task task) {
  return of(Kind::Run, std::move(task));
}

Command Command::release(Task task) {
  return of(Kind::Release, std::move(task));
}

Command Command::spawn(Task task) {
  return of(Kind::Spawn, std::move(task));
}

Command Command::step(Task task) {
  return of(Kind::Step, std::move(task));
}

Command Command::batch(std::vector<Command> commands) {
  Command c;
  for (Command& part : commands) {
    c.quit_ = c.quit_ || part.quit_;
    std::move(part.actions_.begin(), part.actions_.end(), std::back_inserter(c.actions_));
  }
  return c;
}

bool Command::releases() const {
  for (const Action& action : actions_) {
    if (action.kind == Kind::Release) return true;
  }
  return false;
}

const Task& Command::task() const {
  static const Task kNone;
  return actions_.empty() ? kNone : actions_.front().task;
}

struct Program::State {
  Model& model;
  Options options;
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();

  State(Model& m, Options o) : model(m), options(o) {}
};

Program::Program(Model& model, Options options) : state_(std::make_unique<State>(model, options)) {}

Program::~Program() = default;

void Program::send(Msg msg) {
  state_->mailbox->post(std::move(msg));
}

sys::Result<void> Program::run() {
  WakePipe wake;
  if (wake.read < 0) return std::unexpected(sys::osError("create", "pipe", errno));
  auto opened = Terminal::open(state_->options, wake.write);
  if (!opened) return std::unexpected(opened.error());
  Terminal& term = **opened;
  Mailbox& mailbox = *state_->mailbox;
  {
    std::lock_guard lock(mailbox.mu);
    mailbox.wakeFd = wake.write;
  }
  struct Unhook {
    Mailbox& m;
    ~Unhook() {
      std::lock_guard lock(m.mu);
      m.wakeFd = -1;
    }
  } unhook{mailbox};

  Model& model = state_->model;
  KeyDecoder decoder;
  Screen screen;
  std::deque<Msg> queue;
  bool quit = false;

  SizeMsg size = kFallbackSize;
  sys::Result<void> lost;  // set when the terminal could not be taken back after a release

  std::deque<Task> steps;  // steps of long work, run once the screen is drawn
  // When a kept-back ESC stops waiting for the rest of a sequence; kNever while none waits.
  using Clock = std::chrono::steady_clock;
  constexpr Clock::time_point kNever = Clock::time_point::max();
  Clock::time_point escapeDeadline = kNever;

  // Runs a command. Messages of tasks run at once come next, before input that arrived
  // meanwhile, in the order of the tasks.
  auto perform = [&](const Command& c) {
    if (c.quits()) quit = true;
    std::deque<Msg> first;
    for (const Command::Action& action : c.actions()) {
      if (!action.task) continue;
      switch (action.kind) {
        case Command::Kind::Run:
          if (auto m = action.task()) first.push_back(std::move(*m));
          break;
        case Command::Kind::Release: {
          term.release();
          std::optional<Msg> m = action.task();
          if (lost = term.resume(); !lost) {
            quit = true;
            return;
          }
          decoder.flush();  // keys typed at the other program are not ours
          screen.invalidate();
          if (auto s = term.size()) size = *s;
          if (m) first.push_back(std::move(*m));
          first.push_back(size);
          break;
        }
        case Command::Kind::Spawn:
          spawnTask(state_->mailbox, action.task);
          break;
        case Command::Kind::Step:
          steps.push_back(action.task);
          break;
      }
    }
    queue.insert(queue.begin(), std::make_move_iterator(first.begin()),
                 std::make_move_iterator(first.end()));
  };
  auto takeInbox = [&] {
    std::lock_guard lock(mailbox.mu);
    while (!mailbox.inbox.empty()) {
      queue.push_back(std::move(mailbox.inbox.front()));
      mailbox.inbox.pop_front();
    }
  };
  auto enqueue = [&](std::vector<InputEvent> events) {
    for (InputEvent& e : events) {
      std::visit([&](auto& m) { queue.emplace_back(std::move(m)); }, e);
    }
  };

  // The screen's text, then its graphics where they changed. Rows that showed graphics are
  // written again first: text written over a picture is what erases it on most terminals.
  termui::Graphics shown;
  auto frame = [&] {
    termui::Graphics graphics = model.graphics();
    const bool changed = graphics.key != shown.key;
    if (changed) screen.invalidateRows(shown.rows);
    const bool cleared = screen.clears(size.width, size.height);
    std::string out = screen.frame(model.view(), size.width, size.height);
    if (changed || (cleared && !graphics.key.empty())) out += model.drawGraphics();
    shown = std::move(graphics);
    return out;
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
    if (auto w = term.write(frame()); !w) return w;

    // Waiting steps only look for input; a kept-back ESC waits for the rest of its sequence.
    int timeout = -1;
    if (!steps.empty()) {
      timeout = 0;
    } else if (escapeDeadline != kNever) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    std::array<pollfd, 2> fds{{{term.input(), POLLIN, 0}, {wake.read, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(sys::osError("poll", "terminal", errno));
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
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
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char bytes[kReadChunk];
      const ssize_t n = ::read(term.input(), bytes, sizeof bytes);
      if (n < 0 && errno != EINTR && errno != EAGAIN) {
        return std::unexpected(sys::osError("read", "terminal", errno));
      }
      if (n == 0) return sys::fail("read terminal: end of input");
      if (n > 0) enqueue(decoder.feed(std::string_view(bytes, static_cast<size_t>(n))));
    }
    if (!decoder.pending()) {
      escapeDeadline = kNever;
    } else if (escapeDeadline == kNever) {
      escapeDeadline = Clock::now() + std::chrono::milliseconds(kEscapeDelayMs);
    } else if (Clock::now() >= escapeDeadline) {
      enqueue(decoder.flush());
      escapeDeadline = kNever;
    }
    // The steps that waited for this round; their messages come after the keys just read.
    std::deque<Task> due;
    due.swap(steps);
    for (const Task& step : due) {
      if (auto m = step()) queue.push_back(std::move(*m));
    }
  }
  // The model's last word, usually an empty screen, before the terminal is given back.
  if (auto w = term.write(frame()); !w) return w;
  return {};
}

sys::Result<void> run(Model& model, const Options& options) {
  return Program(model, options).run();
}

}  // namespace pyx::termui
