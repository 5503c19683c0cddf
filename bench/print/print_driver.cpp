// Renders one Markdown file to terminal text on standard output:
//   pyx_print_bench FILE [WIDTH] [colour|plain] [dark|light]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "termrender/ansi.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [WIDTH] [colour|plain] [dark|light]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::int64_t width = argc > 2 ? std::atoll(argv[2]) : 80;
  const bool colour = argc > 3 && std::string(argv[3]) == "colour";
  const std::string theme = argc > 4 ? argv[4] : "dark";
  const std::string rendered = pyx::termrender::ansi(buffer.str(), width, theme, colour, "");
  std::fwrite(rendered.data(), 1, rendered.size(), stdout);
  return 0;
}
