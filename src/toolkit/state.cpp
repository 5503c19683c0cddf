/*
 * Holds the process-wide state that widgets and the event loop share: the measurement generation,
 * the redraw flag, the wake function, the text measurer and the callbacks put off during a frame.
 * Input callbacks pass through runSoon(), which queues them while setInFrame(true) holds, and
 * runDeferred() empties the queue.
 */
#include "toolkit/state.h"

#include <atomic>
#include <vector>

#include "toolkit/text_measurer.h"

namespace pyx::toolkit::detail {

namespace {

std::uint64_t gGeneration = 1;
// Starts out true, so the first takeRedrawRequest() asks for a frame.
std::atomic<bool> gRedraw{true};
std::atomic<void (*)()> gWake{nullptr};
TextMeasurer* gMeasurer = nullptr;
WidgetObserver gObserver;
bool gInFrame = false;
std::vector<std::function<void()>> gDeferred;

}  // namespace

std::uint64_t generation() {
  return gGeneration;
}

void bumpGeneration() {
  ++gGeneration;
  requestRedraw();
}

void runSoon(std::function<void()> fn) {
  if (gInFrame) {
    gDeferred.push_back(std::move(fn));
  } else {
    fn();
  }
}

void setInFrame(bool inFrame) {
  gInFrame = inFrame;
}

void runDeferred() {
  // Callbacks may defer more; run until none is left.
  while (!gDeferred.empty()) {
    // Swapped out first, since a callback that defers another would grow the vector being looped
    // over.
    std::vector<std::function<void()>> batch;
    batch.swap(gDeferred);
    for (auto& fn : batch) fn();
  }
}

void requestRedraw() {
  gRedraw = true;
}

void requestRedrawAndWake() {
  // Set before the wake-up, so that the woken loop finds the request.
  gRedraw = true;
  if (auto wake = gWake.load()) wake();
}

bool takeRedrawRequest() {
  // Reads and clears in one step, so a request from another thread cannot slip in between and be
  // lost.
  return gRedraw.exchange(false);
}

bool redrawRequested() {
  return gRedraw.load();
}

void setWakeFunction(void (*wake)()) {
  gWake.store(wake);
}

void setTextMeasurer(TextMeasurer* measurer) {
  gMeasurer = measurer;
  bumpGeneration();
}

void setWidgetObserver(WidgetObserver observer) {
  gObserver = std::move(observer);
}

void widgetDestroyed(const Widget* widget) {
  // Runs from the base destructor, when the derived parts are gone: the pointer serves to identify
  // the widget.
  forgetRefresh(widget);
  forgetEntry(widget);
  if (gObserver) gObserver(widget);
}

}  // namespace pyx::toolkit::detail

namespace pyx::toolkit {

TextMeasurer& textMeasurer() {
  static HeadlessMeasurer headless;
  // A null measurer selects the headless one; a set one is not owned and must outlive its use
  // here.
  return detail::gMeasurer ? *detail::gMeasurer : headless;
}

}  // namespace pyx::toolkit
