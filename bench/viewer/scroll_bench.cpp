// One key in the viewer costs the same whatever the document's length: the model keeps the
// rendered lines and the view and the screen writer touch only the rows on screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "termui/keys.h"
#include "termui/screen.h"
#include "tui/model.h"

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 40;

// A Markdown file of short paragraphs that renders to about `lines` screen lines.
std::string writeDocument(int lines) {
  char path[] = "/tmp/pyx-viewer-bench-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  std::ofstream out(path);
  for (int i = 0; i < lines / 2; ++i) out << "Paragraph number " << i << " of the document.\n\n";
  return path;
}

// Does the loop's work for a command until none is left: tasks and steps run here, in order, so
// that a large document is read, parsed and rendered whole before keys are timed.
void settle(pyx::tui::Model& model, pyx::termui::Command first) {
  std::deque<pyx::termui::Command> commands{std::move(first)};
  while (!commands.empty()) {
    const pyx::termui::Command command = std::move(commands.front());
    commands.pop_front();
    for (const pyx::termui::Command::Action& action : command.actions()) {
      if (auto msg = action.task()) commands.push_back(model.update(*msg));
    }
  }
}

// Keys that all move the view in both documents: lines, pages, ends and the wheel.
std::vector<pyx::termui::Msg> keySequence() {
  using pyx::termui::namedKey;
  using pyx::termui::textKey;
  std::vector<pyx::termui::Msg> keys;
  for (int i = 0; i < 20; ++i) keys.emplace_back(textKey("j"));
  for (int i = 0; i < 20; ++i) keys.emplace_back(textKey("k"));
  keys.emplace_back(namedKey(" "));
  keys.emplace_back(textKey("b"));
  keys.emplace_back(textKey("G"));
  keys.emplace_back(textKey("g"));
  pyx::termui::MouseMsg wheel;
  wheel.button = pyx::termui::MouseButton::WheelDown;
  for (int i = 0; i < 5; ++i) keys.emplace_back(wheel);
  wheel.button = pyx::termui::MouseButton::WheelUp;
  for (int i = 0; i < 5; ++i) keys.emplace_back(wheel);
  return keys;
}

void BM_ScrollKey(benchmark::State& state) {
  const std::string path = writeDocument(static_cast<int>(state.range(0)));
  pyx::tui::Model model({path}, "dark", 0, 0, {});
  model.presetSize(kColumns, kRows);
  settle(model, model.init());
  unlink(path.c_str());
  pyx::termui::Screen screen;
  screen.frame(model.view(), kColumns, kRows);
  const std::vector<pyx::termui::Msg> keys = keySequence();
  size_t next = 0;
  for (auto _ : state) {
    model.update(keys[next]);
    std::string bytes = screen.frame(model.view(), kColumns, kRows);
    benchmark::DoNotOptimize(bytes);
    next = (next + 1) % keys.size();
  }
  state.counters["lines"] = static_cast<double>(model.raw().size());
  if (model.raw().empty()) state.SkipWithError(("no lines: " + model.msg()).c_str());
  if (model.busy()) state.SkipWithError("still rendering");
}

BENCHMARK(BM_ScrollKey)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
