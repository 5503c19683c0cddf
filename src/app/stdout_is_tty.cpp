/*
 * Judges what standard output can take, from the environment and from descriptor 1 itself, without
 * writing anything to the terminal.
 */
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "app/run.h"
#include "termui/terminal_query.h"

namespace pyx::app {

namespace {

bool setAndNotEmpty(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return value && *value;
}

}  // namespace

bool stdoutIsTTY() {
  if (setAndNotEmpty("NO_COLOR")) return false;
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0) return false;
  // Any character device passes, /dev/null included, which isatty would turn down.
  return S_ISCHR(st.st_mode);
}

bool printColour() {
  if (setAndNotEmpty("NO_COLOR")) return false;
  // The conventions that ask for colour in a pipe, for a pager that shows it.
  if (const char* force = std::getenv("CLICOLOR_FORCE");
      force && *force && std::string_view(force) != "0") {
    return true;
  }
  if (setAndNotEmpty("FORCE_COLOR")) return true;
  return stdoutIsTTY();
}

bool stdoutIsTerminal() {
  return ::isatty(STDOUT_FILENO) && !termui::dumbTerminal();
}

std::int64_t stdoutColumns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  // A terminal that does not know its size reports 0 here, the same answer as no terminal.
  return size.ws_col;
}

}  // namespace pyx::app
