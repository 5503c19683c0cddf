// Measures how long the widgets of about 1 MB of Markdown take to make and to lay out, the way
// the document view makes them: one rich text per block in a vertical box in a scroll area.
// Prints the figures; it asserts nothing. With a display it measures with the window's fonts
// too. Usage: toolkit_layout_bench [MEGABYTES]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "toolkit/layouts.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/rich_text.h"
#include "toolkit/scroll.h"

namespace tk = pyx::toolkit;

namespace {

// CPU time of this thread: the machine may be busy with other work, wall time would vary.
struct Clock {
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }
};

double ms(double since) {
  return Clock::now() - since;
}

// A paragraph of typical length, long enough that wrapping has work to do.
constexpr const char* kProse =
    "A paragraph of ordinary prose that goes on for a while, with **bold** words, *italic* "
    "ones, `code spans`, and a [link to somewhere](https://example.com/path) so that the "
    "wrapping has real work to do across several lines at a common window width. It ends "
    "here after a second sentence of similar length to make the block a typical size.";

std::vector<std::string> blocks(std::size_t bytes) {
  const char* kinds[] = {
      "## Section heading with *emphasis*",
      kProse,
      "```\nfor (int i = 0; i < n; ++i) {\n  total += values[i] * weights[i];\n}\n```",
      "- a list item\n- another item with `code`\n- a third one",
      "> A quoted remark that spans a line or two of text in the document view.",
      "Short paragraph.",
  };
  std::vector<std::string> out;
  std::size_t total = 0;
  for (std::size_t i = 0; total < bytes; ++i) {
    out.emplace_back(kinds[i % 6]);
    total += out.back().size() + 2;
  }
  return out;
}

void run(const char* label, const std::vector<std::string>& source, tk::App* app,
         tk::Window* window) {
  auto start = Clock::now();
  tk::WidgetList widgets;
  widgets.reserve(source.size());
  for (const std::string& b : source) {
    tk::Segments one;
    one.push_back(std::make_unique<tk::TextSegment>(b, tk::TextStyle::paragraph()));
    auto text = std::make_unique<tk::RichText>(std::move(one));
    text->setWrapping(tk::Wrapping::Word);
    widgets.push_back(std::move(text));
  }
  double made = ms(start);
  auto box = tk::vbox(std::move(widgets));
  tk::Container* content = box.get();
  auto scroll = std::make_unique<tk::Scroll>(std::move(box));
  tk::Scroll* s = scroll.get();
  start = Clock::now();
  content->minSize();
  double minimum = ms(start);
  start = Clock::now();
  content->heightForWidth(800);
  double heights = ms(start);
  start = Clock::now();
  s->resize({800, 700});
  double first = ms(start) + minimum + heights;
  std::printf("  (minimum sizes %.1f ms, heights %.1f ms)\n", minimum, heights);
  start = Clock::now();
  s->setOffset({0, content->size().height / 2});
  s->resize({800, 700});
  double scrolled = ms(start);
  start = Clock::now();
  s->resize({640, 700});
  double narrower = ms(start);
  std::printf(
      "%-9s %zu blocks (CPU time): make %.1f ms, lay out %.1f ms, scroll %.3f ms, new width %.1f "
      "ms,"
      " height %.0f\n",
      label, source.size(), made, first, scrolled, narrower, content->size().height);
  if (window) {
    window->setContent(std::move(scroll));
    start = Clock::now();
    app->step(false);
    std::printf("%-9s first frame (atlas build, layout again, draw) %.1f ms\n", label, ms(start));
    start = Clock::now();
    app->step(false);
    std::printf("%-9s next frame %.1f ms\n", label, ms(start));
  }
}

}  // namespace

int main(int argc, char** argv) {
  double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
  auto source = blocks(static_cast<std::size_t>(megabytes * 1024 * 1024));
  run("headless", source, nullptr, nullptr);
  auto app = tk::App::create("org.pyx.bench");
  if (!app) {
    std::printf("no window: %s\n", app.error().message.c_str());
    return 0;
  }
  auto window = (*app)->createWindow("bench");
  if (!window) return 0;
  (*window)->resize({800, 700});
  (*window)->show();
  (*app)->step(false);
  run("window", source, app->get(), *window);
  run("again", source, app->get(), *window);
  return 0;
}
