// Driving the real pyx window under X from tests: starting the program, finding its window by
// its title (read from the X server as UTF-8, so the test's locale does not matter), keys
// pressed as a person presses them (key down, a short pause, key up), clicks, typing, the
// clipboard (xdotool and xclip), and pictures of the window with a few measures to compare
// them by.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"

namespace pyx::gui::test {

using namespace std::chrono_literals;

inline std::string trimmedOutput(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

inline std::string xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  return trimmedOutput(testing::runProcess(args).out);
}

// A program started in the background, stopped when the test ends if it is still running.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args;
    std::vector<char*> envp;
    argv_ = argv;
    args.reserve(argv_.size() + 1);
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    env_ = env;
    envp.reserve(env_.size() + 1);
    for (auto& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once it has ended within the time, or none.
  std::optional<int> waitExit(std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    return status_;
  }

 private:
  std::vector<std::string> argv_;
  std::vector<std::string> env_;
  pid_t pid_ = 0;
  std::optional<int> status_;
};

// window_capture.cpp: the first shown window whose title contains a text, or 0; a window's
// title; both as the UTF-8 bytes the program set.
unsigned long windowTitled(const std::string& part);
std::string windowTitle(unsigned long id);

// The first window whose name contains `name`, waiting for it to appear.
inline std::string findWindow(const std::string& name, std::chrono::milliseconds within = 10s) {
  auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    if (unsigned long id = windowTitled(name)) return std::to_string(id);
    std::this_thread::sleep_for(50ms);
  }
  return "";
}

inline std::string windowName(const std::string& win) {
  return windowTitle(std::stoul(win));
}

// Waits until the window's name is `name`; returns the last name seen.
inline std::string waitForName(const std::string& win, const std::string& name,
                               std::chrono::milliseconds within = 5s) {
  auto deadline = std::chrono::steady_clock::now() + within;
  std::string seen = windowName(win);
  while (seen != name && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    seen = windowName(win);
  }
  return seen;
}

// A key as a person presses it: down, a short pause, up. Names are xdotool's ("j", "space",
// "shift+g", "ctrl+q", "Return", "bracketright").
inline void key(const std::string& win, const std::string& name) {
  xdotool({"windowfocus", win});
  xdotool({"keydown", name});
  std::this_thread::sleep_for(100ms);
  xdotool({"keyup", name});
  std::this_thread::sleep_for(150ms);
}

inline void type(const std::string& win, const std::string& text) {
  xdotool({"windowfocus", win});
  xdotool({"type", "--delay", "60", text});
  std::this_thread::sleep_for(150ms);
}

// A click at a point of the window, in its own coordinates.
inline void click(const std::string& win, int x, int y) {
  xdotool({"mousemove", "--window", win, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  xdotool({"mousedown", "1"});
  std::this_thread::sleep_for(80ms);
  xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(250ms);
}

// Presses in quick succession at one point: 2 for a double click, 3 for a triple one.
inline void clicks(const std::string& win, int x, int y, int count) {
  xdotool({"mousemove", "--window", win, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  xdotool({"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
  std::this_thread::sleep_for(250ms);
}

// A drag with the primary button from one point of the window to another, in a few moves.
inline void drag(const std::string& win, int x0, int y0, int x1, int y1) {
  xdotool({"mousemove", "--window", win, std::to_string(x0), std::to_string(y0)});
  std::this_thread::sleep_for(100ms);
  xdotool({"mousedown", "1"});
  std::this_thread::sleep_for(80ms);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    xdotool({"mousemove", "--window", win, std::to_string(x0 + (x1 - x0) * i / kSteps),
             std::to_string(y0 + (y1 - y0) * i / kSteps)});
    std::this_thread::sleep_for(60ms);
  }
  xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(250ms);
}

inline std::string clipboard() {
  return testing::runProcess({"/usr/bin/xclip", "-o", "-selection", "clipboard"}).out;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool empty() const { return rgb.empty(); }
  // Mean brightness, 0 (black) to 255 (white).
  double brightness() const {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      sum += 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
    }
    return rgb.empty() ? 0 : sum / (static_cast<double>(rgb.size()) / 3);
  }
  // The share of pixels that differ from another picture of the same size (1 when sizes differ).
  double differenceTo(const Picture& other) const {
    if (other.width != width || other.height != height || rgb.empty()) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      if (rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
          rgb[i + 2] != other.rgb[i + 2]) {
        ++differ;
      }
    }
    return static_cast<double>(differ) / (static_cast<double>(rgb.size()) / 3);
  }
};

// window_capture.cpp: the window's pixels as RGB, from the X server.
bool captureWindow(unsigned long id, std::vector<unsigned char>& rgb, int& width, int& height);

// A picture of the window, also written to `path` for people to look at.
// The window named `name` once it shows its first frame: the name is set and the window
// mapped before that frame is drawn, which takes a while on a loaded machine. Empty when
// there is none within `within`.
inline std::string findDrawnWindow(const std::string& name,
                                   std::chrono::milliseconds within = 10s) {
  auto deadline = std::chrono::steady_clock::now() + within;
  std::string win = findWindow(name, within);
  if (win.empty()) return win;
  Picture p;
  while (std::chrono::steady_clock::now() < deadline) {
    if (captureWindow(std::stoul(win), p.rgb, p.width, p.height) && p.brightness() > 0) break;
    std::this_thread::sleep_for(50ms);
  }
  return win;
}

inline Picture shoot(const std::string& win, const std::string& path) {
  std::this_thread::sleep_for(300ms);  // the frames after the last input
  Picture p;
  if (!captureWindow(std::stoul(win), p.rgb, p.width, p.height)) return {};
  stbi_write_png(path.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3);
  return p;
}

// Pictures of the window until one shows what `shows` looks for (or the time is up): the
// last one, written to `path`.
template <class Predicate>
Picture waitForPicture(const std::string& win, const std::string& path, Predicate shows,
                       std::chrono::milliseconds within = 5s) {
  auto deadline = std::chrono::steady_clock::now() + within;
  Picture p = shoot(win, path);
  while (!shows(p) && std::chrono::steady_clock::now() < deadline) p = shoot(win, path);
  return p;
}

}  // namespace pyx::gui::test
