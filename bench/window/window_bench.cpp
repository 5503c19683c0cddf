// Times the window viewer on one document, the way pyx -gui shows it: from process start to
// the first frame drawn (reading, parsing, building the widgets and opening the window
// included), relayout after the width changes, frame times while scrolling from top to
// bottom, searching the document, a selection drag and copying everything, CPU used while
// idle, and peak memory. Prints one line per figure; asserts nothing.
// Beside wall-clock times it gives the CPU time the process used (every thread, the software
// renderer's included), which a busy machine inflates much less.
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

#include "gui/run.h"
#include "sys/path.h"
#include "toolkit/container.h"
#include "toolkit/context.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/settings.h"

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

// Wall and CPU time of one frame.
struct FrameTime {
  double wall;
  double cpu;
};

FrameTime frame(tk::App& app) {
  double t = wallMs();
  double c = cpuMs();
  app.step(false);
  return {wallMs() - t, cpuMs() - c};
}

}  // namespace

int main(int argc, char** argv) {
  double start = argc > 2 ? std::atof(argv[2]) / 1e6 : wallMs();
  if (argc < 2) {
    std::fprintf(stderr, "usage: pyx_window_bench DOCUMENT [START_NS [first]]\n");
    return 2;
  }
  pyx::gui::Options opts;
  opts.docs = {pyx::sys::absolutePath(argv[1])};
  auto session = pyx::gui::start(opts);
  if (!session) {
    std::fprintf(stderr, "pyx_window_bench: %s\n", session.error().message.c_str());
    return 1;
  }
  tk::App& app = *session->app;
  pyx::gui::Viewer& viewer = *session->viewer;
  pyx::gui::View& view = viewer.view();
  auto send = [&](const pyx::gui::Msg& msg) { viewer.dispatch(msg); };
  auto scrollTo = [&](float offset) {
    view.run(pyx::gui::ScrollByCmd{offset - view.offset()}, viewer.state());
  };
  app.step(false);
  double first = wallMs() - start;
  std::printf("document        %s: %zu blocks, %.0f units high\n", argv[1],
              viewer.state().shown->parts.parts.size(), view.content().size().height);
  std::printf("first frame     %.1f ms after start, %.1f ms CPU\n", first, cpuMs());
  if (argc > 3 && std::string(argv[3]) == "first") return 0;
  for (int i = 0; i < 3; ++i) app.step(false);

  // A new width: every block wraps again.
  std::vector<double> wall;
  std::vector<double> cpu;
  for (float width : {800.0f, 1000.0f, 900.0f, 1000.0f, 800.0f}) {
    session->window->resize({width, 780});
    FrameTime f = frame(app);
    wall.push_back(f.wall);
    cpu.push_back(f.cpu);
  }
  std::printf(
      "relayout        %.1f ms median, %.1f ms CPU, of %zu width changes (frame included)\n",
      percentile(wall, 0.5), percentile(cpu, 0.5), wall.size());
  session->window->resize({1000, 780});
  for (int i = 0; i < 3; ++i) app.step(false);

  // Top to bottom in even steps, one frame each.
  view.run(pyx::gui::ScrollToEndCmd{}, viewer.state());
  for (int i = 0; i < 3; ++i) app.step(false);
  float bottom = view.offset();
  scrollTo(0);
  app.step(false);
  constexpr int kFrames = 1500;
  wall.clear();
  cpu.clear();
  for (int i = 1; i <= kFrames; ++i) {
    scrollTo(bottom * static_cast<float>(i) / kFrames);
    FrameTime f = frame(app);
    wall.push_back(f.wall);
    cpu.push_back(f.cpu);
  }
  std::printf("scroll frames   median %.2f ms, p99 %.2f ms, max %.2f ms over %zu frames\n",
              percentile(wall, 0.5), percentile(wall, 0.99), percentile(wall, 1.0), wall.size());
  std::printf("  (CPU)         median %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.99), percentile(cpu, 1.0));

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  std::printf("peak memory     %.1f MB after scrolling\n",
              static_cast<double>(before.ru_maxrss) / 1024);

  // Search: a word in nearly every block and a rare one, then the frame that shows the first
  // match with its marks.
  scrollTo(0);
  app.step(false);
  for (const char* query : {"the", "zebra"}) {
    double t = wallMs();
    double c = cpuMs();
    send(pyx::gui::FindMsg{query});
    double searchWall = wallMs() - t;
    double searchCpu = cpuMs() - c;
    FrameTime shown = frame(app);
    std::printf("search %-8s %.1f ms, %.1f ms CPU, %zu matching blocks; shown in %.1f ms\n", query,
                searchWall, searchCpu, viewer.state().hits.size(), shown.wall);
  }
  send(pyx::gui::FindMsg{""});
  scrollTo(0);
  app.step(false);

  // Selecting: a drag from the top of the view down past its bottom, one frame a move, and
  // copying the whole document.
  tk::Point from = view.scroll().absolutePosition() + tk::Point{40, 20};
  float height = view.scroll().size().height;
  view.scroll().mouseDown({from, tk::MouseButton::Primary});
  constexpr int kDragMoves = 120;
  wall.clear();
  for (int i = 1; i <= kDragMoves; ++i) {
    tk::Point to = from + tk::Point{300, height * 1.2f * static_cast<float>(i) / kDragMoves};
    double t = wallMs();
    view.scroll().mouseDrag({to, tk::MouseButton::Primary});
    app.step(false);
    wall.push_back(wallMs() - t);
  }
  std::printf("selection drag  median %.2f ms, p99 %.2f ms, max %.2f ms over %zu moves\n",
              percentile(wall, 0.5), percentile(wall, 0.99), percentile(wall, 1.0), wall.size());
  {
    double t = wallMs();
    send(pyx::gui::KeyMsg{"ctrl+a"});
    std::size_t bytes = view.selectedText(viewer.state()).size();
    std::printf("copy all        %.1f ms for %zu bytes\n", wallMs() - t, bytes);
    send(pyx::gui::KeyMsg{"Escape"});
  }

  // Idle: the event loop with nothing to do for 5 seconds.
  for (int i = 0; i < 5; ++i) app.step(false);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    app.quit();
  });
  double idle = cpuMs();
  app.run();
  stopper.join();
  std::printf("idle CPU        %.1f ms over 5 s\n", cpuMs() - idle);

  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak memory     %.1f MB at the end\n", static_cast<double>(ru.ru_maxrss) / 1024);
  return 0;
}
