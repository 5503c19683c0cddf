/*
 * A mutex guards the single pending slot, which post() overwrites and refresh() empties before
 * calling the function it held.
 */
#include "gui/hop.h"

#include "toolkit/refresh.h"

namespace pyx::gui {

void Hop::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mu_);
    fn_ = std::move(fn);
  }
  toolkit::requestRefresh(*this);
}

void Hop::refresh() {
  Widget::refresh();
  std::function<void()> fn;
  {
    std::lock_guard lock(mu_);
    fn.swap(fn_);
  }
  if (fn) fn();
}

}  // namespace pyx::gui
