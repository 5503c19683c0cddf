// The entries of a pop-up menu: a label with an action, or a separator line. An entry may be
// marked as the current choice (the theme in use, the document shown): a tick beside it.
#pragma once

#include <functional>
#include <string>

namespace pyx::toolkit {

struct MenuItem {
  std::string label;
  std::function<void()> action;
  bool separator = false;
  bool checked = false;

  static MenuItem separatorLine() { return {{}, {}, true}; }
};

}  // namespace pyx::toolkit
