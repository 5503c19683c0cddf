// pyx: all four modes, the window viewer included.
#include <string>
#include <vector>

#include "app/run.h"
#include "gui/run.h"
#include "pyx_version.h"

namespace {

// The window hand-off: the command line's options become the window's.
pyx::sys::Result<void> openWindow(const std::vector<std::string>& docs,
                                  const pyx::cli::Options& options, std::string_view version) {
  pyx::gui::Options opts;
  opts.docs = docs;
  opts.theme = options.theme;
  opts.width = options.width;
  opts.line = options.line;
  opts.toc = options.toc;
  opts.watch = options.watch;
  opts.version = std::string(version);
  return pyx::gui::run(opts);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pyx::app::run(args, PYX_VERSION, openWindow);
}
