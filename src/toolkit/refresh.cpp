#include "toolkit/refresh.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "toolkit/state.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

namespace {

std::mutex gMutex;
std::vector<Widget*> gPending;
// Lets ~Widget skip the lock when nothing is queued, which is nearly always.
std::atomic<std::size_t> gCount{0};

}  // namespace

void requestRefresh(Widget& widget) {
  {
    std::lock_guard lock(gMutex);
    if (std::find(gPending.begin(), gPending.end(), &widget) == gPending.end()) {
      gPending.push_back(&widget);
      gCount = gPending.size();
    }
  }
  detail::requestRedrawAndWake();
}

void runPendingRefreshes() {
  // One at a time: a refresh may destroy widgets that are queued after it.
  for (;;) {
    Widget* next = nullptr;
    {
      std::lock_guard lock(gMutex);
      if (gPending.empty()) return;
      next = gPending.front();
      gPending.erase(gPending.begin());
      gCount = gPending.size();
    }
    next->refresh();
  }
}

namespace detail {

void forgetRefresh(const Widget* widget) {
  if (gCount.load() == 0) return;
  std::lock_guard lock(gMutex);
  gPending.erase(std::remove(gPending.begin(), gPending.end(), widget), gPending.end());
  gCount = gPending.size();
}

}  // namespace detail

}  // namespace pyx::toolkit
