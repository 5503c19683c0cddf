// The parsed command line and the help text. Flags and positional arguments mix in any order,
// any number of leading dashes is accepted, values join with "=" or follow as the next argument,
// and "--" ends flag processing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::cli {

struct Options {
  std::vector<std::string> args;  // files, directories, globs or "-", in command-line order
  bool gui = false;
  bool print = false;
  std::string out;  // HTML export target; non-empty selects export
  std::string theme = "auto";
  std::int64_t width = 0;  // wrap width; never negative
  bool watch = false;
  bool watchOn = false;  // any form of the watch flag was given
  bool images = true;    // pictures drawn in the terminal where it can (-images=false: never)
  std::int64_t line = 0;
  bool toc = false;
  bool cdn = false;
  bool version = false;
  bool help = false;
};

sys::Result<Options> parse(const std::vector<std::string>& args);

// The help text; its last line has no newline after it.
extern const std::string_view kHelpText;

}  // namespace pyx::cli
