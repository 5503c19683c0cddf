// Starting the window: the application, the window, the first document and the event loop.
#include <future>

#include "gui/viewer.h"
#include "toolkit/app.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

constexpr const char* kAppId = "io.github.pyxreader.pyx";

}  // namespace

sys::Result<void> run(const Options& opts) {
  if (opts.docs.empty()) return sys::fail("no document to open");
  // The first document is read and parsed while the window system starts, which takes a
  // while of its own; both are needed before anything can be shown.
  auto first = std::async(std::launch::async, [path = opts.docs.front()] { return loadDoc(path); });
  auto app = toolkit::App::create(kAppId);
  if (!app) return std::unexpected(app.error());
  applyThemeMode((*app)->settings(), opts.theme);
  auto window = (*app)->createWindow("pyx");
  if (!window) return std::unexpected(window.error());
  sys::Result<LoadedDoc> loaded = first.get();

  Viewer viewer(opts, app->get(), *window);
  viewer.build(&loaded);
  if (!loaded) return std::unexpected(loaded.error());
  if (auto shown = viewer.setDoc(0, std::move(*loaded)); !shown) return shown;
  if (opts.watch) viewer.watchCurrent();
  (*window)->show();
  (*app)->run();
  viewer.stopWatch();
  return {};
}

}  // namespace pyx::gui
