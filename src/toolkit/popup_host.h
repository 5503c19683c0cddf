// What shows pop-up menus and dialogs over a tree of widgets: its window. Widgets find it
// through the root of their tree (Widget::popupHost()); a tree without one (headless) shows
// none.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/dialog.h"
#include "toolkit/geometry.h"
#include "toolkit/menu.h"

namespace pyx::toolkit {

class PopupHost {
 public:
  virtual ~PopupHost() = default;
  // A menu with its top-left corner at an absolute point, at least `minWidth` wide; it closes
  // when an entry is chosen (whose action then runs), on Escape, or when the mouse is pressed
  // outside it. A menu that would not fit below or right of the point moves up or left.
  virtual void showPopupMenu(std::vector<MenuItem> items, Point at, float minWidth = 0) = 0;
  virtual Dialog& showDialog(std::unique_ptr<Dialog> dialog) = 0;
};

}  // namespace pyx::toolkit
