// Refreshing a widget from any thread. requestRefresh() queues the widget and wakes the event
// loop, which then calls the widget's refresh() on the UI thread. A widget destroyed before its
// turn is dropped from the queue. Several requests for one widget before its turn run it once.
#pragma once

namespace pyx::toolkit {

class Widget;

void requestRefresh(Widget& widget);

// Runs the queued refreshes now. The event loop calls it; tests without a window may too.
// UI thread only.
void runPendingRefreshes();

}  // namespace pyx::toolkit
