// A container's rule for placing its children. It sees only the visible children (hidden ones
// take no room), in order, and places each with move() and resize(). Consumers write their own
// layouts by implementing the two required calls; heightForWidth() defaults to the minimum
// height and should be answered by layouts whose children wrap.
#pragma once

#include <span>

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

using Children = std::span<Widget* const>;

class Layout {
 public:
  virtual ~Layout() = default;
  virtual Size minSize(Children children) = 0;
  virtual void layout(Children children, Size size) = 0;
  virtual float heightForWidth(Children children, float /*width*/) {
    return minSize(children).height;
  }
};

}  // namespace pyx::toolkit
