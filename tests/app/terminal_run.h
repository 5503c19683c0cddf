// Runs a program on a pseudo terminal of its own: the terminal is its controlling terminal and
// its standard input, output and error, and the test plays the terminal. It answers the device
// attributes request, after a background colour when it was given one, or stays silent, and
// keeps everything the program showed.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pyx::testing {

struct TerminalRun {
  std::string screen;  // what the program wrote, as the terminal received it
  int status = -1;     // exit status; -1 when it did not exit by itself within the time
  std::chrono::milliseconds took{0};
  int queries = 0;  // device attributes requests the terminal saw
};

struct FakeTerminalOptions {
  int columns = 80;
  int rows = 24;
  // The reply to a background colour query ("rgb:ffff/ffff/ffff"); none: the terminal answers
  // nothing at all.
  std::optional<std::string> background;
  // The device attributes it answers with (after the background); "4" among them: sixel.
  std::string attributes = "?62;22c";
  // Variables set for the program (NAME=value), after TERM=xterm-256color and with the colour
  // variables of the caller's environment removed.
  std::vector<std::string> env;
  // Keys typed once the screen shows a text: each pair in turn, (text awaited, keys).
  std::vector<std::pair<std::string, std::string>> script;
};

inline TerminalRun runOnTerminal(const std::vector<std::string>& argv,
                                 const FakeTerminalOptions& options) {
  TerminalRun run;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    for (const char* name :
         {"NO_COLOR", "FORCE_COLOR", "CLICOLOR_FORCE", "COLORFGBG", "COLORTERM"}) {
      ::unsetenv(name);
    }
    ::setenv("TERM", "xterm-256color", 1);
    for (const std::string& entry : options.env) {
      const std::size_t eq = entry.find('=');
      ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  const auto deadline = start + std::chrono::seconds(30);
  std::size_t answered = 0;  // of the screen, looked at for requests
  std::size_t typed = 0;     // steps of the script done
  bool exited = false;
  int status = 0;
  while (true) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) {
        run.screen.append(buffer, static_cast<std::size_t>(got));
        if (typed < options.script.size() &&
            run.screen.find(options.script[typed].first) != std::string::npos) {
          const std::string& keys = options.script[typed++].second;
          if (::write(master, keys.data(), keys.size()) < 0) break;
        }
        for (std::size_t at; (at = run.screen.find("\x1b[c", answered)) != std::string::npos;) {
          answered = at + 3;
          ++run.queries;
          if (!options.background) continue;
          const std::string reply =
              "\x1b]11;" + *options.background + "\x1b\\\x1b[" + options.attributes;
          if (::write(master, reply.data(), reply.size()) < 0) break;
        }
        continue;
      }
    }
    if (exited) break;
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
    if (exited) {
      run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
  }
  ::close(master);
  return run;
}

}  // namespace pyx::testing
