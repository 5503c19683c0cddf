#include "gui/layouts.h"

#include <algorithm>

namespace pyx::gui {

using toolkit::Children;
using toolkit::Size;

Size TightLines::minSize(Children children) {
  Size out;
  for (toolkit::Widget* child : children) {
    Size m = child->minSize();
    out.width = std::max(out.width, m.width);
    out.height += m.height;
  }
  return out;
}

// Heights at the width the lines get, so that a wrapped line takes its real height from the
// first layout on.
float TightLines::heightForWidth(Children children, float width) {
  float h = 0;
  for (toolkit::Widget* child : children) h += child->heightForWidth(width);
  return h;
}

void TightLines::layout(Children children, Size size) {
  float y = 0;
  for (toolkit::Widget* child : children) {
    float h = child->heightForWidth(size.width);
    child->move({0, y});
    child->resize({size.width, h});
    y += h;
  }
}

Size SideWidth::minSize(Children) {
  return {width_, kMinHeight};
}

void SideWidth::layout(Children children, Size size) {
  for (toolkit::Widget* child : children) {
    child->move({0, 0});
    child->resize({width_, size.height});
  }
}

}  // namespace pyx::gui
