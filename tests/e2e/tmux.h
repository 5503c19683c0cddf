// Drives a program inside a private tmux server: a pane of a given size runs it under a small
// shell wrapper that records the terminal's settings before and after it and prints its exit
// status, so tests can type keys, read the screen and check what the program left behind. The
// server takes UTF-8 whatever the caller's locale, so wide characters show as they are.
#pragma once

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_process.h"

namespace pyx::testing {

class Tmux {
 public:
  // Starts `command` (a shell command line) in a `width` x `height` pane; files go into `dir`.
  Tmux(std::string dir, int width, int height, const std::string& command) : dir_(std::move(dir)) {
    std::ofstream(dir_ + "/run.sh") << "stty -g > \"" << dir_ << "/tty.before\"\n"
                                    << command << "\n"
                                    << "echo \"exit $?\"\n"
                                    << "stty -g > \"" << dir_ << "/tty.after\"\n"
                                    << "exec sleep 600\n";
    started_ = tmux({"new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
                     "sh " + dir_ + "/run.sh"})
                   .status == 0;
  }
  ~Tmux() { tmux({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  static bool available() { return runProcess({"/bin/sh", "-c", "command -v tmux"}).status == 0; }
  bool started() const { return started_; }

  // Key names as tmux knows them ("j", "Enter", "Escape", "C-c", "PageDown"), one at a time.
  void keys(std::initializer_list<std::string> names) {
    for (const std::string& n : names) {
      const ProcessResult sent = tmux({"send-keys", "-t", "0", n});
      EXPECT_EQ(sent.status, 0) << "tmux did not send " << n << ": " << sent.err;
    }
  }
  // Text sent as it is, byte by byte.
  void literal(const std::string& text) {
    const ProcessResult sent = tmux({"send-keys", "-t", "0", "-l", text});
    EXPECT_EQ(sent.status, 0) << "tmux did not send " << text << ": " << sent.err;
  }

  std::string screen() { return tmux({"capture-pane", "-p", "-t", "0"}).out; }
  // The screen with the colours and attributes of its cells as escape sequences.
  std::string styledScreen() { return tmux({"capture-pane", "-p", "-e", "-t", "0"}).out; }

  // Waits until the screen contains `text`; returns the last screen seen.
  std::string waitFor(const std::string& text, int ms = 5000) {
    return waitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, ms);
  }
  std::string waitGone(const std::string& text, int ms = 5000) {
    return waitUntil([&](const std::string& s) { return s.find(text) == std::string::npos; }, ms);
  }
  template <class Pred>
  std::string waitUntil(Pred done, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string s = screen();
    while (!done(s) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      s = screen();
    }
    return s;
  }

  // A tmux format about the pane, e.g. "#{alternate_on}".
  std::string format(const std::string& f) {
    std::string out = tmux({"display-message", "-p", "-t", "0", f}).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  void resize(int width, int height) {
    const ProcessResult done = tmux(
        {"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
    EXPECT_EQ(done.status, 0) << "tmux did not resize: " << done.err;
  }

  // Whether the terminal is as the program found it: the same tty settings, the normal screen,
  // a visible cursor and no mouse reporting. Empty when it is; otherwise what differs.
  std::string leftNormal() {
    std::string problems;
    // The wrapper writes the settings just after it prints the exit status.
    for (int i = 0; i < 200 && !read("tty.after").ends_with('\n'); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (read("tty.before") != read("tty.after") || read("tty.after").empty()) {
      problems += "tty settings changed; ";
    }
    const std::string flags = format(
        "#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_button_flag} "
        "#{mouse_sgr_flag}");
    if (flags != "0 1 0 0 0") problems += "pane flags " + flags;
    return problems;
  }

  int pid() { return std::stoi(format("#{pane_pid}")); }

 private:
  ProcessResult tmux(std::vector<std::string> args) {
    std::vector<std::string> argv = {tmuxPath(),          "-u", "-S",
                                     dir_ + "/tmux.sock", "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv);
  }
  static std::string tmuxPath() {
    static const std::string kPath = [] {
      std::string out = runProcess({"/bin/sh", "-c", "command -v tmux"}).out;
      while (!out.empty() && out.back() == '\n') out.pop_back();
      return out;
    }();
    return kPath;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  bool started_ = false;
};

}  // namespace pyx::testing
