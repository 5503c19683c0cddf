// Internal: the little state the toolkit shares across widgets of one process. UI thread only,
// apart from requestRedraw(), which any thread may call.
#pragma once

#include <cstdint>
#include <functional>

namespace pyx::toolkit {
class TextMeasurer;
class Widget;
}  // namespace pyx::toolkit

namespace pyx::toolkit::detail {

// Bumped whenever fonts, the content scale or the theme change: every cached measurement made
// under an older generation is stale.
std::uint64_t generation();
void bumpGeneration();

// Asks the event loop to draw again; wakes it when it sleeps.
void requestRedraw();
// True once after any request since the last call.
bool takeRedrawRequest();
// The loop's wake-up, set while an application runs.
void setWakeFunction(void (*wake)());

void setTextMeasurer(TextMeasurer* measurer);

// Called from ~Widget so that whoever keeps plain pointers to widgets (the mouse capture, the
// focused entry, queued refreshes) can forget them.
using WidgetObserver = std::function<void(const Widget*)>;
void setWidgetObserver(WidgetObserver observer);
void widgetDestroyed(const Widget* widget);

}  // namespace pyx::toolkit::detail
