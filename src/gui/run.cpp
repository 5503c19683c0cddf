#include "gui/run.h"

#include <cstdio>
#include <future>

#include "gui/document_blocks.h"
#include "gui/fonts.h"
#include "gui/messages.h"
#include "gui/theme_mode.h"
#include "gui/window_memory.h"
#include "gui/zoom_theme.h"
#include "toolkit/memory.h"

namespace pyx::gui {

namespace {

constexpr const char* kAppId = "io.github.pyxreader.pyx";
constexpr toolkit::Size kWindowSize{1000, 780};

}  // namespace

sys::Result<Session> start(Options opts) {
  if (opts.docs.empty()) return sys::fail("no document to open");
  toolkit::shareOneHeap();
  // The zoom and the window's size as the reader left them.
  const WindowMemory memory = readWindowMemory(windowMemoryFile());
  opts.zoom = memory.zoom;
  // The first document is read and parsed, and fonts are built for its characters, while the
  // window system starts and makes the window, which takes a while of its own.
  const std::string firstPath = opts.docs.front();
  auto first = std::async(std::launch::async, [firstPath] { return readFirst(firstPath); });
  Session s;
  auto app = toolkit::App::create(kAppId);
  if (!app) return std::unexpected(app.error());
  s.app = std::move(*app);
  applyThemeMode(s.app->settings(), opts.theme);
  sys::Result<FirstLoad> loaded = sys::fail("not read");
  auto window = s.app->createWindow("pyx", [&](toolkit::TextMeasurer& fonts) {
    loaded = first.get();
    if (loaded) {
      const LoadedDoc& d = *loaded->shown;
      prepareFonts(fonts, d.fonts, d.codePoints,
                   TextSizes::of(ZoomTheme(toolkit::defaultTheme(), opts.zoom)), false);
    }
  });
  if (!window) return std::unexpected(window.error());
  s.window = *window;
  if (!loaded) return std::unexpected(loaded.error());

  s.host = std::make_unique<WindowHost>(*s.app, *s.window);
  s.viewer = std::make_unique<Viewer>(opts, *s.host);
  s.host->setMailbox(s.viewer->mailbox());
  s.host->setPreloaded(firstPath, std::move(*loaded));
  s.window->setContent(s.viewer->view().takeRoot());
  s.window->resize(memory.size.value_or(kWindowSize));
  s.window->centerOnScreen();
  Viewer* viewer = s.viewer.get();
  s.window->setOnKey([viewer](const toolkit::KeyEvent& e) { viewer->dispatch(KeyMsg{e.name}); });
  // The first document, read already (or its start, the rest following from a thread),
  // arrives through the queue like any other.
  s.viewer->dispatch(StartMsg{});
  s.app->context().runPosted();
  if (!s.viewer->state().shown) return sys::fail(s.viewer->state().status);
  s.window->show();
  return s;
}

sys::Result<void> run(const Options& opts) {
  auto s = start(opts);
  if (!s) return std::unexpected(s.error());
  s->app->run();
  s->viewer->dispatch(LeaveMsg{});
  auto kept = keepWindowMemory(windowMemoryFile(), {s->viewer->state().zoom, s->window->size()});
  if (!kept)
    std::fprintf(stderr, "pyx: keeping the window's size: %s\n", kept.error().message.c_str());
  return {};
}

}  // namespace pyx::gui
