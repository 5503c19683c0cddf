// pyx-tui with a stand-in for the window: "o" in the viewer runs this hand-off, which reports
// what the terminal looks like while the window would be open (raw or cooked mode) on the
// terminal itself and in the file window.state, then waits until the file window.close exists.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run.h"

namespace {

std::string terminalMode() {
  termios mode{};
  const int tty = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
  const bool ok = tty >= 0 && tcgetattr(tty, &mode) == 0;
  if (tty >= 0) ::close(tty);
  if (!ok) return "unknown";
  return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) ? "cooked" : "raw";
}

pyx::sys::Result<void> stubWindow(const std::vector<std::string>& docs, const pyx::cli::Options&,
                                  std::string_view) {
  const std::string state = terminalMode();
  std::ofstream("window.state") << state << " " << docs.front() << "\n";
  const std::string line = "stub window open (" + state + ")\n";
  [[maybe_unused]] const ssize_t wrote = ::write(STDOUT_FILENO, line.data(), line.size());
  for (int i = 0; i < 500 && !std::filesystem::exists("window.close"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  return pyx::app::run(std::vector<std::string>(argv + 1, argv + argc), "test", stubWindow);
}
