/*
 * Runs Program on a pseudo terminal and checks both what the model receives and what reaches the
 * screen. The test types and reads on the master side, while the program runs on the slave side in
 * a thread, or in a forked child where a signal is to kill it. The models draw the names of the
 * keys they got, so waiting for a text on the screen tells the test how far the program has come.
 * Model fields are shared between the threads and guarded by the model's mutex while the program
 * runs. Several tests compare the terminal settings from before and after the run.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "termui/termui.h"

namespace pyx::termui {
namespace {

using namespace std::chrono_literals;

// Remembers every message and quits on "q"; shows the names of the keys so far.
class Recorder : public Model {
 public:
  Command init() override { return {}; }
  Command update(const Msg& msg) override {
    std::lock_guard lock(mu);
    // The name is stored before the key is acted on, so "q", "t" and "r" show up in the recorded
    // keys as well.
    if (const auto* k = std::get_if<KeyMsg>(&msg)) {
      keys.push_back(k->name);
      if (k->name == "q") return Command::quit();
      if (k->name == "t")
        return Command::run([] { return Msg{CustomMsg{std::string("from task")}}; });
      if (k->name == "x") raise(SIGSEGV);
    } else if (const auto* s = std::get_if<SizeMsg>(&msg)) {
      sizes.push_back(*s);
    } else if (const auto* m = std::get_if<MouseMsg>(&msg)) {
      mice.push_back(*m);
    } else if (const auto* c = std::get_if<CustomMsg>(&msg)) {
      // The cast throws for anything but a string, so a subclass that uses other payloads must
      // handle them before calling this.
      custom.push_back(std::any_cast<std::string>(c->value));
    }
    return {};
  }
  std::string view() const override {
    std::lock_guard lock(mu);
    return viewLocked();
  }
  // Takes no lock: the caller must hold mu. The mutex is not recursive, so a subclass that already
  // holds it can call this but not view().
  std::string viewLocked() const {
    std::string v = "keys:";
    for (const auto& k : keys) v += " " + k;
    return v + "\nend";
  }

  mutable std::mutex mu;
  std::vector<std::string> keys;
  std::vector<SizeMsg> sizes;
  std::vector<MouseMsg> mice;
  std::vector<std::string> custom;
};

// A pseudo terminal of 40 x 10 cells; the test plays the terminal on the master side.
struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    winsize ws{};
    ws.ws_col = 40;
    ws.ws_row = 10;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  void type(std::string_view bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads what the program drew until `want` shows up or a few seconds passed.
  std::string readUntil(std::string& screen, std::string_view want) const {
    // `screen` grows over several calls and is searched from its start, so `want` must be a text
    // that has not been drawn yet, or the wait ends at once. Running out of time is not a failure
    // here; the checks that follow have to notice it.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (screen.find(want) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      // Waits in slices of 50 ms, so that the deadline is also noticed when nothing is drawn.
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) screen.append(buf, static_cast<size_t>(n));
    }
    return screen;
  }
};

// Compares the four flag words only, not the control characters or the speeds.
bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag;
}

Options ptyOptions(const Pty& pty) {
  Options o;
  o.altScreen = true;
  o.mouseCellMotion = true;
  o.input = pty.slave;
  o.output = pty.slave;
  return o;
}

TEST(Program, RunsAModelOnATerminalAndGivesItBack) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  Recorder model;
  Program program(model, ptyOptions(pty));
  sys::Result<void> result;
  // run() blocks until the model quits, so it gets its own thread. `result` is written there and
  // may be read only after the join.
  std::thread loop([&] { result = program.run(); });

  std::string screen;
  pty.readUntil(screen, "keys:");
  termios during{};
  tcgetattr(pty.slave, &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);  // raw while running

  pty.type("a\x1b[A\x1b[<65;3;2M");
  pty.readUntil(screen, "keys: a up");
  pty.type("\x1b");  // a lone escape arrives after the short wait
  // This wait must come before more typing: an escape with t right behind it would decode as
  // alt+t.
  pty.readUntil(screen, "up esc");
  program.send(CustomMsg{std::string("hello")});
  // Both keys go out in one write, yet the message of the task started by t is expected to reach
  // the model before q ends the program.
  pty.type("tq");
  loop.join();
  pty.readUntil(screen, "\x1b[?1049l");

  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(model.keys, (std::vector<std::string>{"a", "up", "esc", "t", "q"}));
  ASSERT_FALSE(model.sizes.empty());
  EXPECT_EQ(model.sizes[0].width, 40);
  EXPECT_EQ(model.sizes[0].height, 10);
  ASSERT_EQ(model.mice.size(), 1u);
  EXPECT_EQ(model.mice[0].button, MouseButton::WheelDown);
  // The mouse report said column 3, row 2, counted from 1; the model gets 2 and 1, counted from 0.
  EXPECT_EQ(model.mice[0].x, 2);
  EXPECT_EQ(model.mice[0].y, 1);
  EXPECT_EQ(model.custom, (std::vector<std::string>{"hello", "from task"}));

  // In order: the alternate screen, mouse reports in the SGR form, bracketed paste, and the cursor
  // made visible again.
  EXPECT_NE(screen.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[?1002h\x1b[?1006h"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[?2004h"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[?25h"), std::string::npos);
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(sameMode(before, after));
}

TEST(Program, ReportsANewSizeAfterTheTerminalChanges) {
  Pty pty;
  Recorder model;
  Program program(model, ptyOptions(pty));
  std::thread loop([&] { (void)program.run(); });
  std::string screen;
  pty.readUntil(screen, "keys:");

  winsize ws{};
  ws.ws_col = 60;
  ws.ws_row = 20;
  ioctl(pty.master, TIOCSWINSZ, &ws);
  raise(SIGWINCH);  // the pty is not our controlling terminal, so the kernel does not send it
  pty.type("z");
  pty.readUntil(screen, "keys: z");
  pty.type("q");
  loop.join();

  // One size comes at the start and one after the signal. The z is typed and awaited first, so
  // that q does not follow right behind the signal.
  ASSERT_EQ(model.sizes.size(), 2u);
  EXPECT_EQ(model.sizes[1].width, 60);
  EXPECT_EQ(model.sizes[1].height, 20);
}

TEST(Program, FailsCleanlyWithoutATerminalAndCanRunAgain) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Recorder model;
  Options o;
  o.input = fds[0];
  o.output = fds[1];
  auto result = termui::run(model, o);
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().message.find("terminal"), std::string::npos);
  close(fds[0]);
  close(fds[1]);

  Pty pty;
  Program program(model, ptyOptions(pty));
  // The same model and the same `result` serve again, so the error from the pipe must be replaced
  // by a success.
  std::thread loop([&] { result = program.run(); });
  pty.type("q");
  loop.join();
  EXPECT_TRUE(result.has_value());
}

// A process that dies by a signal while running puts the terminal back first.
TEST(Program, RestoresTheTerminalWhenKilledOrCrashing) {
  struct Case {
    const char* what;
    int signal;  // sent from outside, or 0 to crash inside Update
  };
  for (const Case c : {Case{"terminated", SIGTERM}, Case{"hung up", SIGHUP}, Case{"crashed", 0}}) {
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    // The signal has to end a whole process, so the program runs in a child. The parent keeps the
    // pseudo terminal open and can still read its output and settings once the child is gone.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Recorder model;
      (void)termui::run(model, ptyOptions(pty));
      // Reached only when run() returns, and status 0 counts as a failure below. _exit keeps the
      // child from running the exit handlers it copied from the test process.
      _exit(0);
    }
    std::string screen;
    pty.readUntil(screen, "keys:");
    if (c.signal != 0) {
      kill(child, c.signal);
    } else {
      pty.type("x");
    }
    int status = 0;
    waitpid(child, &status, 0);
    pty.readUntil(screen, "\x1b[?1049l");
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    EXPECT_NE(screen.find("\x1b[?1049l"), std::string::npos) << c.what;
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_TRUE(sameMode(before, after)) << c.what;
  }
}

// Works in steps, one message per step, until told how many; reads a pipe on a thread of its own.
class Worker : public Recorder {
 public:
  explicit Worker(int pipe) : pipe_(pipe) {}
  Command update(const Msg& msg) override {
    // A number is the count of a finished step. Custom messages with a string fall through to
    // Recorder, which can store only those.
    if (const auto* c = std::get_if<CustomMsg>(&msg); c && c->value.type() == typeid(int)) {
      std::lock_guard lock(mu);
      steps = std::any_cast<int>(c->value);
      if (steps < kSteps) return nextStep();
      return {};
    }
    if (const auto* k = std::get_if<KeyMsg>(&msg)) {
      if (k->name == "w") {
        // Recorder::update locks mu itself, so the lock must not be held here.
        Recorder::update(msg);
        return Command::batch(
            {nextStep(), Command::run([] { return Msg{CustomMsg{std::string("and at once")}}; })});
      }
      if (k->name == "r") {
        Recorder::update(msg);
        // Captures the descriptor by value and not `this`, because the thread may outlive the
        // model.
        return Command::spawn([fd = pipe_] {
          char c = 0;
          const ssize_t n = ::read(fd, &c, 1);  // blocks until the test writes
          return Msg{CustomMsg{std::string(n == 1 ? "read " : "read nothing") + c}};
        });
      }
    }
    return Recorder::update(msg);
  }
  std::string view() const override {
    std::lock_guard lock(mu);
    return Recorder::viewLocked() + " steps " + std::to_string(steps);
  }

  // With a sleep of 1 ms per step the work lasts at least 0.4 s, which leaves time to type a key
  // in between.
  static constexpr int kSteps = 400;
  int steps = 0;

 private:
  // The steps form a chain: the message carries the next number, update() stores it and asks for
  // another step, until kSteps is reached. Only one step is due at a time.
  Command nextStep() {
    const int next = steps + 1;
    return Command::step([next] {
      std::this_thread::sleep_for(1ms);
      return Msg{CustomMsg{next}};
    });
  }
  int pipe_;
};

TEST(Program, KeysAndDrawingGoOnWhileWorkRunsInStepsOrOnAThread) {
  Pty pty;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Held by pointers so that the test can destroy the program and then the model while a reading
  // thread is still blocked.
  auto model = std::make_unique<Worker>(fds[0]);
  auto program = std::make_unique<Program>(*model, ptyOptions(pty));
  sys::Result<void> result;
  std::thread loop([&] { result = program->run(); });
  std::string screen;
  pty.readUntil(screen, "keys:");

  pty.type("w");
  pty.readUntil(screen, "steps 3");  // the screen shows the work going on
  pty.type("a");
  pty.readUntil(screen, "keys: w a");
  {
    std::lock_guard lock(model->mu);
    EXPECT_LT(model->steps, Worker::kSteps);  // the key came while steps were still due
    EXPECT_EQ(model->custom.front(), "and at once");
  }
  pty.readUntil(screen, "steps 400");

  pty.type("r");  // a thread waits on the pipe; keys go on meanwhile
  pty.type("b");
  pty.readUntil(screen, "keys: w a r b");
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // Custom messages are not drawn, so the test looks into the model instead, up to 200 times 10
  // ms.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(model->mu);
      if (model->custom.size() == 2) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  {
    std::lock_guard lock(model->mu);
    EXPECT_EQ(model->custom, (std::vector<std::string>{"and at once", "read x"}));
  }

  // A thread still blocked when the program ends finishes later without harm.
  pty.type("r");
  pty.type("q");
  loop.join();
  ASSERT_TRUE(result.has_value());
  program.reset();
  model.reset();
  close(fds[1]);  // the read returns nothing now, into a mailbox nobody reads
  std::this_thread::sleep_for(50ms);
  close(fds[0]);
}

}  // namespace
}  // namespace pyx::termui
