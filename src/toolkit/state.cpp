#include "toolkit/state.h"

#include <atomic>

#include "toolkit/text_measurer.h"

namespace pyx::toolkit::detail {

namespace {

std::uint64_t gGeneration = 1;
std::atomic<bool> gRedraw{true};
std::atomic<void (*)()> gWake{nullptr};
TextMeasurer* gMeasurer = nullptr;
WidgetObserver gObserver;

}  // namespace

std::uint64_t generation() {
  return gGeneration;
}

void bumpGeneration() {
  ++gGeneration;
  requestRedraw();
}

void requestRedraw() {
  bool was = gRedraw.exchange(true);
  if (!was) {
    if (auto wake = gWake.load()) wake();
  }
}

bool takeRedrawRequest() {
  return gRedraw.exchange(false);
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
  if (gObserver) gObserver(widget);
}

}  // namespace pyx::toolkit::detail

namespace pyx::toolkit {

TextMeasurer& textMeasurer() {
  static HeadlessMeasurer headless;
  return detail::gMeasurer ? *detail::gMeasurer : headless;
}

}  // namespace pyx::toolkit
