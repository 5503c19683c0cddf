// What the window viewer is started with: the documents, the theme mode, the source line every
// document opens at, whether the contents sidebar shows and whether the shown file is watched,
// and the version for the About dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pyx::gui {

struct Options {
  std::vector<std::string> docs;  // document paths in display order
  std::string theme = "auto";     // "auto", "light" or "dark"
  std::int64_t width = 0;         // the command line's wrap width; the window does not use it
  std::int64_t line = 0;          // source line every shown document opens at; 0: the top
  float zoom = 1;                 // the text's zoom to begin with
  bool toc = false;
  bool watch = false;
  std::string version;
};

}  // namespace pyx::gui
