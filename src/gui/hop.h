// A widget with no size and nothing to draw that runs work on the UI thread for other threads:
// post() keeps one pending function (a later post replaces an earlier one that has not run)
// and asks the toolkit to refresh the hop, and the refresh, on the UI thread, runs the pending
// function once. A burst of posts before the next frame therefore runs the last one, once.
#pragma once

#include <functional>
#include <mutex>

#include "toolkit/widget.h"

namespace pyx::gui {

class Hop final : public toolkit::Widget {
 public:
  // Any thread.
  void post(std::function<void()> fn);

  // Runs the pending function, if any, outside the lock: it may post again.
  void refresh() override;

 private:
  std::mutex mu_;
  std::function<void()> fn_;
};

}  // namespace pyx::gui
