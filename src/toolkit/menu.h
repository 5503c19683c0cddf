// The entries of a pop-up menu: a label with an action, or a separator line.
#pragma once

#include <functional>
#include <string>

namespace pyx::toolkit {

struct MenuItem {
  std::string label;
  std::function<void()> action;
  bool separator = false;

  static MenuItem separatorLine() { return {{}, {}, true}; }
};

}  // namespace pyx::toolkit
