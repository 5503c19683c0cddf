// Renders one Markdown file to terminal text on standard output, as print mode does but with
// the colour and style given here, and with links written as hyperlinks as print mode does on a
// terminal when "links" is given:
//   pyx_print_bench FILE [WIDTH] [colour|plain] [dark|light] [links]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sys/fs.h"
#include "termrender/ansi.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [WIDTH] [colour|plain] [dark|light] [links]\n", argv[0]);
    return 2;
  }
  auto source = pyx::sys::readFile(argv[1]);
  if (!source) {
    std::fprintf(stderr, "%s\n", source.error().message.c_str());
    return 2;
  }
  pyx::termrender::AnsiOptions options;
  options.width = argc > 2 ? std::atoll(argv[2]) : 80;
  options.colour = argc > 3 && std::string(argv[3]) == "colour";
  options.theme = argc > 4 ? argv[4] : "dark";
  options.hyperlinks = options.writeHyperlinks = argc > 5 && std::string(argv[5]) == "links";
  options.host = "localhost";
  auto written = pyx::termrender::writeAnsi(
      std::move(*source), options, [](std::string_view piece) -> pyx::sys::Result<void> {
        if (const int error = pyx::sys::writeAll(STDOUT_FILENO, piece); error != 0) {
          return std::unexpected(pyx::sys::osError("write", "/dev/stdout", error));
        }
        return {};
      });
  if (!written) {
    std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return 2;
  }
  return 0;
}
