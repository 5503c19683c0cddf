// Pictures of the document view: lays out a document's widgets in a window (under Xvfb in
// tests) at a given size and theme, draws and writes PNG files of it, one per screenful from
// the top, and checks that each picture has the window's size and is not blank.
//
// Usage: gui_picture DOCUMENT OUTPUT_PREFIX [--size WxH] [--theme light|dark] [--pages N]
// writes OUTPUT_PREFIX-1.png, OUTPUT_PREFIX-2.png, ... (at most N pages, 1 by default).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "doc/parsed.h"
#include "gui/highlight_theme.h"
#include "gui/part_widgets.h"
#include "gui/parts.h"
#include "support/picture_check.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "toolkit/layouts.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/scroll.h"
#include "toolkit/settings.h"
#include "toolkit/theme_override.h"

namespace tk = pyx::toolkit;

namespace {

struct Args {
  std::string document;
  std::string prefix;
  tk::Size size{1000, 780};
  bool dark = false;
  int pages = 1;
};

// Fills a from the command line and returns false on the first argument it can't accept. By then a
// may be partly filled, so main uses it only after true.
bool parseArgs(int argc, char** argv, Args& a) {
  if (argc < 3) return false;
  a.document = argv[1];
  a.prefix = argv[2];
  // Options come as flag and value pairs after the two positional arguments, hence the step of
  // two; a repeated flag takes its last value.
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--size") {
      int w = 0;
      int h = 0;
      // Both numbers must be read: "640x480" passes, "640" yields one conversion and is refused,
      // as is "99x480" for its width.
      if (std::sscanf(value.c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100) return false;
      a.size = {static_cast<float>(w), static_cast<float>(h)};
    } else if (flag == "--theme") {
      if (value != "light" && value != "dark") return false;
      a.dark = value == "dark";
    } else if (flag == "--pages") {
      // atoi gives 0 for text that doesn't start with a number, so the check below refuses words
      // as well as zero and negatives.
      a.pages = std::atoi(value.c_str());
      if (a.pages < 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parseArgs(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: gui_picture DOCUMENT OUTPUT_PREFIX [--size WxH] [--theme light|dark] "
                 "[--pages N]\n");
    return 2;
  }
  std::string path = pyx::sys::absolutePath(args.document);
  auto source = pyx::sys::readFile(path);
  if (!source) {
    std::fprintf(stderr, "gui_picture: %s\n", source.error().message.c_str());
    return 1;
  }
  auto app = tk::App::create("org.pyx.picture");
  if (!app) {
    std::fprintf(stderr, "gui_picture: %s\n", app.error().message.c_str());
    return 1;
  }
  (*app)->settings().setTheme(args.dark ? tk::darkTheme() : tk::lightTheme());
  auto window = (*app)->createWindow("pyx picture");
  if (!window) {
    std::fprintf(stderr, "gui_picture: %s\n", window.error().message.c_str());
    return 1;
  }
  tk::Window& win = **window;

  auto doc = pyx::doc::parseDoc(path, std::move(*source));
  pyx::gui::Parts parts = pyx::gui::partsOf(*doc);
  // One palette serves both sides: the widget maker gets it by reference and the highlight theme
  // shares ownership of it.
  auto pal = std::make_shared<pyx::gui::Palette>();
  pyx::gui::PartWidgets maker({doc->source, pyx::sys::dirName(path)}, *pal, {}, {});
  tk::WidgetList blocks;
  for (const pyx::gui::Part& part : parts.parts) blocks.push_back(maker.make(part));
  auto scroll = std::make_unique<tk::Scroll>(pyx::gui::page(tk::vbox(std::move(blocks))));
  // Taken before scroll is moved into the window's content. The move hands over only the pointer,
  // so this reference still names the same widget and can page it later.
  tk::Scroll& view = *scroll;
  win.setContent(std::make_unique<tk::ThemeOverride>(
      std::move(scroll), std::make_shared<pyx::gui::HighlightTheme>(tk::defaultTheme(), pal)));
  win.resize(args.size);
  win.show();

  // Runs the app's loop by hand until the view is ready to capture. The wait for images is capped
  // at 400 steps, so one that never finishes loading can't hang the run.
  auto settle = [&] {
    for (int i = 0; i < 5; ++i) (*app)->step(false);
    for (int i = 0; i < 400 && (*app)->imagesLoading() > 0; ++i) (*app)->step(false);
    for (int i = 0; i < 3; ++i) (*app)->step(false);
  };
  settle();
  // The expected picture size is in device pixels: 1000x780 at scale 2 gives 2000x1560.
  int pw = static_cast<int>(args.size.width * win.scale());
  int ph = static_cast<int>(args.size.height * win.scale());
  bool ok = true;
  for (int page = 1; page <= args.pages; ++page) {
    std::string out = args.prefix + "-" + std::to_string(page) + ".png";
    if (auto r = win.capturePNG(out); !r) {
      std::fprintf(stderr, "gui_picture: %s\n", r.error().message.c_str());
      return 1;
    }
    // The check stands left of && so that it still runs after an earlier page has failed.
    ok = pyx::testing::checkPicture(out, pw, ph, 20) && ok;
    std::printf("%s\n", out.c_str());
    // Tested after the capture, so a short document still gets its first picture, and reaching the
    // end stops before args.pages.
    if (view.offset().y >= view.maxOffset()) break;
    view.setOffset({0, view.offset().y + view.size().height});
    settle();
  }
  return ok ? 0 : 1;
}
