// Everything the viewer takes from outside its own model: the terminal renderer, standard input
// and the browser.
#include <unistd.h>

#include "sys/browser.h"
#include "sys/fs.h"
#include "termrender/ansi.h"
#include "tui/model.h"

namespace pyx::tui {

namespace {

sys::Result<std::string> readStdin() {
  // Keys would come from the same terminal, and raw mode never delivers an end of file.
  if (isatty(STDIN_FILENO)) return sys::fail("standard input is a terminal");
  return sys::readAll(STDIN_FILENO, "/dev/stdin");
}

}  // namespace

Services defaultServices() {
  return Services{termrender::ansi, readStdin, sys::openExternally};
}

}  // namespace pyx::tui
