// Internal: the little state the toolkit shares across widgets of one process. UI thread only,
// apart from requestRedraw(), which any thread may call.
#pragma once

#include <cstdint>
#include <functional>

namespace pyx::toolkit {
class Entry;
class TextMeasurer;
class Widget;
}  // namespace pyx::toolkit

namespace pyx::toolkit::detail {

// Bumped whenever fonts, the content scale or the theme change: every cached measurement made
// under an older generation is stale.
std::uint64_t generation();
void bumpGeneration();

// Runs a callback of user input after the current frame when a frame is being drawn (so that
// it may change the widget tree freely), at once otherwise.
void runSoon(std::function<void()> fn);
// Whether a frame is being drawn, and the callbacks deferred by runSoon() meanwhile.
void setInFrame(bool inFrame);
void runDeferred();

// Asks the event loop to draw again. UI thread.
void requestRedraw();
// The same from any thread: also wakes the loop if it sleeps.
void requestRedrawAndWake();
// True once after any request since the last call; redrawRequested() only looks.
bool takeRedrawRequest();
bool redrawRequested();
// The loop's wake-up, set while an application runs.
void setWakeFunction(void (*wake)());

void setTextMeasurer(TextMeasurer* measurer);

// The entry that holds the keyboard (entry.cpp).
Entry* focusedEntry();
// The entry ImGui has active, which therefore takes typed keys.
Entry* activeEntry();
void forgetEntry(const Widget* widget);

// Called from ~Widget so that whoever keeps plain pointers to widgets (the mouse capture, the
// focused entry, queued refreshes) can forget them.
using WidgetObserver = std::function<void(const Widget*)>;
void setWidgetObserver(WidgetObserver observer);
void widgetDestroyed(const Widget* widget);
// Drops a widget from the queue of refresh requests (refresh.cpp).
void forgetRefresh(const Widget* widget);

}  // namespace pyx::toolkit::detail
