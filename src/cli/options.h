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
  std::vector<std::string> Args;  // files, directories, globs or "-", in command-line order
  bool GUI = false;
  bool Print = false;
  std::string Out;  // HTML export target; non-empty selects export
  std::string Theme = "auto";
  std::int64_t Width = 0;  // wrap width; never negative
  bool Watch = false;
  bool WatchOn = false;  // any form of the watch flag was given
  std::int64_t Line = 0;
  bool TOC = false;
  bool CDN = false;
  bool Version = false;
  bool Help = false;
};

sys::Result<Options> Parse(const std::vector<std::string>& args);

// The help text; its last line has no newline after it.
extern const std::string_view helpText;

}  // namespace pyx::cli
