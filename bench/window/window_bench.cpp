// Times the window's document view on one document: from process start to the first frame
// drawn (reading, parsing and building the widgets included), relayout after the width
// changes, frame times while scrolling from top to bottom, CPU used while idle, and peak
// memory. Prints one line per figure; asserts nothing.
//
// Usage: pyx_window_bench DOCUMENT [START_NS [first]]
// START_NS is the wall clock (CLOCK_REALTIME, nanoseconds) when the process was started, so
// that the first-frame time includes starting the process; without it, timing starts in main.
// "first" stops after the first frame (for profiling start-up alone).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "doc/model.h"
#include "gui/block_renderer.h"
#include "gui/highlight_theme.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "toolkit/app.h"
#include "toolkit/layouts.h"
#include "toolkit/scroll.h"
#include "toolkit/settings.h"
#include "toolkit/theme_override.h"
#include "toolkit/window.h"

namespace tk = pyx::toolkit;

namespace {

double wallMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double cpuMs() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  double start = argc > 2 ? std::atof(argv[2]) / 1e6 : wallMs();
  if (argc < 2) {
    std::fprintf(stderr, "usage: pyx_window_bench DOCUMENT [START_NS]\n");
    return 2;
  }
  std::string path = pyx::sys::absolutePath(argv[1]);
  auto source = pyx::sys::readFile(path);
  if (!source) {
    std::fprintf(stderr, "pyx_window_bench: %s\n", source.error().message.c_str());
    return 1;
  }
  auto app = tk::App::create("org.pyx.bench");
  if (!app) {
    std::fprintf(stderr, "pyx_window_bench: %s\n", app.error().message.c_str());
    return 1;
  }
  (*app)->settings().setSystemVariant(tk::Variant::Light);
  auto window = (*app)->createWindow("bench");
  if (!window) {
    std::fprintf(stderr, "pyx_window_bench: %s\n", window.error().message.c_str());
    return 1;
  }
  tk::Window& win = **window;
  double t = wallMs();
  pyx::doc::Doc doc = pyx::doc::parse(path, *source);
  double parsed = wallMs() - t;
  t = wallMs();
  auto pal = std::make_shared<pyx::gui::Palette>();
  pyx::gui::BlockRenderer renderer(doc, *pal, &win);
  auto content = tk::vbox(renderer.build());
  tk::Widget& column = *content;
  double built = wallMs() - t;
  auto scroll = std::make_unique<tk::Scroll>(pyx::gui::page(std::move(content)));
  tk::Scroll& view = *scroll;
  win.setContent(std::make_unique<tk::ThemeOverride>(
      std::move(scroll), std::make_shared<pyx::gui::HighlightTheme>(tk::defaultTheme(), pal)));
  win.resize({1000, 780});
  win.show();
  (*app)->step(false);
  double first = wallMs() - start;
  std::printf("document        %s: %zu bytes, %zu blocks, %.0f units high\n", argv[1],
              source->size(), doc.blocks.size(), column.size().height);
  std::printf("first frame     %.1f ms after start, %.1f ms CPU (parse %.1f ms, widgets %.1f ms)\n",
              first, cpuMs(), parsed, built);
  if (argc > 3 && std::string(argv[3]) == "first") return 0;
  for (int i = 0; i < 3; ++i) (*app)->step(false);

  // A new width: every block wraps again.
  std::vector<double> relayouts;
  std::vector<double> relayoutsCpu;
  for (float width : {800.0f, 1000.0f, 900.0f, 1000.0f, 800.0f}) {
    win.resize({width, 780});
    t = wallMs();
    double c = cpuMs();
    (*app)->step(false);
    relayouts.push_back(wallMs() - t);
    relayoutsCpu.push_back(cpuMs() - c);
  }
  std::printf(
      "relayout        %.1f ms median, %.1f ms CPU, of %zu width changes (frame included)\n",
      percentile(relayouts, 0.5), percentile(relayoutsCpu, 0.5), relayouts.size());
  for (int i = 0; i < 3; ++i) (*app)->step(false);

  // Top to bottom in even steps, one frame each.
  constexpr int kFrames = 1500;
  std::vector<double> frames;
  std::vector<double> framesCpu;
  frames.reserve(kFrames + 1);
  framesCpu.reserve(kFrames + 1);
  float bottom = view.maxOffset();
  for (int i = 0; i <= kFrames; ++i) {
    view.setOffset({0, bottom * static_cast<float>(i) / kFrames});
    t = wallMs();
    double c = cpuMs();
    (*app)->step(false);
    frames.push_back(wallMs() - t);
    framesCpu.push_back(cpuMs() - c);
  }
  std::printf("scroll frames   median %.2f ms, p99 %.2f ms, max %.2f ms over %zu frames\n",
              percentile(frames, 0.5), percentile(frames, 0.99), percentile(frames, 1.0),
              frames.size());
  std::printf("  (CPU)         median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              percentile(framesCpu, 0.5), percentile(framesCpu, 0.99), percentile(framesCpu, 1.0));

  // Idle: the event loop with nothing to do for 5 seconds.
  for (int i = 0; i < 5; ++i) (*app)->step(false);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    (*app)->quit();
  });
  double cpu = cpuMs();
  (*app)->run();
  stopper.join();
  std::printf("idle CPU        %.1f ms over 5 s\n", cpuMs() - cpu);

  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak memory     %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024);
  return 0;
}
