// Starting the window viewer: the application, the window, the first document, and the event
// loop until the window closes.
#pragma once

#include <memory>

#include "gui/options.h"
#include "gui/viewer.h"
#include "gui/window_host.h"
#include "sys/error.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"

namespace pyx::gui {

// A window started and shown, its event loop not yet running. Members go in reverse order:
// the viewer before its host, both before the application that holds the widgets.
struct Session {
  std::unique_ptr<toolkit::App> app;
  toolkit::Window* window = nullptr;
  std::unique_ptr<WindowHost> host;
  std::unique_ptr<Viewer> viewer;
};

// Opens the window on the options' documents and shows the first one. Fails when there is no
// document, the window cannot be opened, or the first document cannot be shown.
sys::Result<Session> start(Options opts);

// start(), then the event loop until the window closes.
sys::Result<void> run(const Options& opts);

}  // namespace pyx::gui
