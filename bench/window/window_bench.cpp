// Times the window viewer on one document, the way pyx -gui shows it: from process start to the
// first frame drawn (the window opened and the top of the document shown) and to the whole
// document shown (with the longest frame on the way), relayout after the width changes, frame times
// while scrolling from top to bottom, searching, a selection drag and copying everything, the
// longest gap between frames while the document is reloaded and while it is switched to, CPU used
// while idle, and peak memory. Prints one line per figure, "name value unit"; asserts nothing.
// run.sh puts the figures of several documents side by side.
//
// Usage: pyx_window_bench DOCUMENT [START_NS [first]]
// START_NS is the wall clock (CLOCK_REALTIME, nanoseconds) when the process was started, so
// that the first-frame time includes starting the process; without it, timing starts in main.
// "first" stops after the first frame (for profiling start-up alone).
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "gui/run.h"
#include "sys/path.h"
#include "toolkit/context.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"

namespace tk = pyx::toolkit;
namespace gui = pyx::gui;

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

// The UI thread's own CPU time: the window's work without the software renderer's threads.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double peakMB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024;
}

// The memory the process holds now.
double residentMB() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// What the program's own allocations hold (the rest of resident memory is libraries, fonts
// mapped from disk and the GL driver's).
double heapMB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024 * 1024);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void figure(const char* name, double value, const char* unit) {
  std::printf("%-22s %10.1f %s\n", name, value, unit);
  std::fflush(stdout);
}

double frame(tk::App& app) {
  double t = wallMs();
  app.step(false);
  return wallMs() - t;
}

// Frames, one after another, until a load in flight has come and been shown: the longest time
// between two frames, and the time it took.
std::pair<double, double> framesWhileLoading(tk::App& app, const gui::Viewer& viewer) {
  double start = wallMs();
  double longest = 0;
  std::uint64_t generation = viewer.state().shownGeneration;
  while (viewer.state().loading || viewer.state().shownGeneration == generation) {
    longest = std::max(longest, frame(app));
    if (wallMs() - start > 60'000) break;
  }
  longest = std::max(longest, frame(app));  // the frame that shows it
  return {longest, wallMs() - start};
}

}  // namespace

int main(int argc, char** argv) {
  double start = argc > 2 ? std::atof(argv[2]) / 1e6 : wallMs();
  if (argc < 2) {
    std::fprintf(stderr, "usage: pyx_window_bench DOCUMENT [START_NS [first]]\n");
    return 2;
  }
  // Nothing kept from earlier runs (zoom, window size, reading places) changes what is timed.
  std::string state =
      (std::filesystem::temp_directory_path() / ("pyx-bench-state-" + std::to_string(getpid())))
          .string();
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  // A second, empty document to switch away to and back from.
  std::string other =
      (std::filesystem::temp_directory_path() / ("pyx-bench-" + std::to_string(getpid()) + ".md"))
          .string();
  std::ofstream(other) << "";
  // Both go on every way out, the early one after the first frame included.
  struct Cleanup {
    std::string file, folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
      std::filesystem::remove_all(folder, ignored);
    }
  } cleanup{other, state};
  gui::Options opts;
  opts.docs = {pyx::sys::absolutePath(argv[1]), other};
  auto session = gui::start(opts);
  if (!session) {
    std::fprintf(stderr, "pyx_window_bench: %s\n", session.error().message.c_str());
    return 1;
  }
  tk::App& app = *session->app;
  gui::Viewer& viewer = *session->viewer;
  gui::View& view = viewer.view();
  auto send = [&](const gui::Msg& msg) { viewer.dispatch(msg); };
  auto scrollTo = [&](float offset) {
    view.run(gui::ScrollByCmd{offset - view.offset()}, viewer.state());
  };
  app.step(false);
  figure("first_frame", wallMs() - start, "ms");
  figure("first_frame_cpu", cpuMs(), "ms");
  if (argc > 3 && std::string(argv[3]) == "first") return 0;
  // The rest of a long document comes from a worker while frames go on; the longest of them is
  // the one that takes the whole in (and bakes fonts for its characters).
  double wholeGap = 0;
  while (viewer.state().loading) wholeGap = std::max(wholeGap, frame(app));
  wholeGap = std::max(wholeGap, frame(app));
  figure("whole_shown", wallMs() - start, "ms");
  figure("whole_gap", wholeGap, "ms");
  figure("resident_shown", residentMB(), "MB");
  malloc_trim(0);
  figure("resident_trimmed", residentMB(), "MB");
  figure("peak_shown", peakMB(), "MB");
  figure("heap_shown", heapMB(), "MB");
  figure("parts", static_cast<double>(viewer.state().shown->parts.parts.size()), "");
  for (int i = 0; i < 3; ++i) app.step(false);

  // A new width: every block wraps again.
  std::vector<double> wall;
  for (float width : {800.0f, 1000.0f, 900.0f, 1000.0f, 800.0f}) {
    session->window->resize({width, 780});
    wall.push_back(frame(app));
  }
  figure("relayout_median", percentile(wall, 0.5), "ms");
  session->window->resize({1000, 780});
  for (int i = 0; i < 3; ++i) app.step(false);

  // Top to bottom in even steps, one frame each.
  view.run(gui::ScrollToEndCmd{}, viewer.state());
  for (int i = 0; i < 3; ++i) app.step(false);
  float bottom = view.offset();
  scrollTo(0);
  app.step(false);
  constexpr int kFrames = 1500;
  wall.clear();
  std::vector<double> cpu;
  for (int i = 1; i <= kFrames; ++i) {
    scrollTo(bottom * static_cast<float>(i) / kFrames);
    double c = threadCpuMs();
    wall.push_back(frame(app));
    cpu.push_back(threadCpuMs() - c);
  }
  figure("scroll_median", percentile(wall, 0.5), "ms");
  figure("scroll_p99", percentile(wall, 0.99), "ms");
  figure("scroll_max", percentile(wall, 1.0), "ms");
  figure("scroll_p99_ui_cpu", percentile(cpu, 0.99), "ms");
  figure("resident_after_scroll", residentMB(), "MB");
  figure("peak_after_scroll", peakMB(), "MB");
  figure("heap_after_scroll", heapMB(), "MB");

  // Search: a word in nearly every block and a rare one, then the frame that shows it.
  scrollTo(0);
  app.step(false);
  for (const char* query : {"the", "zebra"}) {
    // The search runs on a worker; frames go on until its hits are shown.
    double t = wallMs();
    send(gui::FindMsg{query});
    double longest = wallMs() - t;
    do {
      longest = std::max(longest, frame(app));
    } while (viewer.state().searching);
    longest = std::max(longest, frame(app));
    figure(std::string("search_").append(query).c_str(), wallMs() - t, "ms");
    figure(std::string("search_gap_").append(query).c_str(), longest, "ms");
  }
  send(gui::FindMsg{""});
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
  view.scroll().mouseUp({from, tk::MouseButton::Primary});
  figure("drag_p99", percentile(wall, 0.99), "ms");
  {
    double t = wallMs();
    send(gui::KeyMsg{"ctrl+a"});
    std::size_t bytes = view.selectedText(viewer.state()).size();
    figure("copy_all", wallMs() - t, "ms");
    figure("copied", static_cast<double>(bytes) / 1e6, "MB");
    send(gui::KeyMsg{"Escape"});
  }

  // Reloading, and switching away and back: frames go on meanwhile.
  send(gui::KeyMsg{"R"});
  auto [reloadGap, reloadTime] = framesWhileLoading(app, viewer);
  figure("reload_gap", reloadGap, "ms");
  figure("reload_time", reloadTime, "ms");
  send(gui::KeyMsg{"]"});
  framesWhileLoading(app, viewer);
  send(gui::KeyMsg{"["});
  auto [switchGap, switchTime] = framesWhileLoading(app, viewer);
  figure("switch_gap", switchGap, "ms");
  figure("switch_time", switchTime, "ms");

  // Idle: the event loop with nothing to do for 5 seconds. Frames first for half a second, so
  // that fonts the switch asked for are baked before, not counted as idle work.
  for (double settle = wallMs(); wallMs() - settle < 500;) {
    app.step(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    app.quit();
  });
  double idle = cpuMs();
  app.run();
  stopper.join();
  figure("idle_cpu_5s", cpuMs() - idle, "ms");
  figure("peak_at_end", peakMB(), "MB");
  return 0;
}
