// pyx-tui: every mode but the window, which this program never links.
#include <string>
#include <vector>

#include "app/run.h"
#include "pyx_version.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pyx::app::run(args, PYX_VERSION, nullptr);
}
