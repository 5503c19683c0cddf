// Starting the window: the application, the window, the first document and the event loop.
#include <future>

#include "gui/document_blocks.h"
#include "gui/viewer.h"
#include "toolkit/app.h"
#include "toolkit/theme.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

constexpr const char* kAppId = "io.github.pyxreader.pyx";

}  // namespace

sys::Result<Session> start(const Options& opts) {
  if (opts.docs.empty()) return sys::fail("no document to open");
  // The first document is read and parsed, and fonts are built for its characters, while the
  // window system starts and makes the window, which takes a while of its own; all of it is
  // needed before anything can be shown.
  auto first = std::async(std::launch::async, [path = opts.docs.front()] { return loadDoc(path); });
  Session s;
  auto app = toolkit::App::create(kAppId);
  if (!app) return std::unexpected(app.error());
  s.app = std::move(*app);
  applyThemeMode(s.app->settings(), opts.theme);
  sys::Result<LoadedDoc> loaded = sys::fail("not read");
  auto window = s.app->createWindow("pyx", [&](toolkit::TextMeasurer& fonts) {
    loaded = first.get();
    if (loaded) {
      prepareFonts(fonts, *loaded->doc, loaded->codePoints, TextSizes::of(*toolkit::defaultTheme()),
                   false);
    }
  });
  if (!window) return std::unexpected(window.error());
  s.window = *window;

  s.viewer = std::make_unique<Viewer>(opts, s.app.get(), s.window);
  s.viewer->build(&loaded);
  if (!loaded) return std::unexpected(loaded.error());
  if (auto shown = s.viewer->setDoc(0, std::move(*loaded)); !shown) {
    return std::unexpected(shown.error());
  }
  if (opts.watch) s.viewer->watchCurrent();
  s.window->show();
  return s;
}

sys::Result<void> run(const Options& opts) {
  auto s = start(opts);
  if (!s) return std::unexpected(s.error());
  s->app->run();
  s->viewer->stopWatch();
  return {};
}

}  // namespace pyx::gui
