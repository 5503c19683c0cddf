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

// A Markdown file of short paragraphs that renders to about `lines` screen lines; with
// `picture`, every 25th paragraph is that picture instead.
std::string writeDocument(int lines, const std::string& picture = "") {
  char path[] = "/tmp/pyx-viewer-bench-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  std::ofstream out(path);
  for (int i = 0; i < lines / 2; ++i) {
    if (!picture.empty() && i % 25 == 0) {
      out << "![picture " << i << "](" << picture << ")\n\n";
    } else {
      out << "Paragraph number " << i << " of the document.\n\n";
    }
  }
  return path;
}

// A 200 x 120 picture as a 24-bit BMP, in a file of its own.
std::string writePicture() {
  constexpr std::uint32_t kWidth = 200, kHeight = 120, kSize = kWidth * 3 * kHeight;
  std::string bmp = "BM";
  const auto le = [&bmp](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  le(54 + kSize, 4), le(0, 4), le(54, 4), le(40, 4), le(kWidth, 4), le(kHeight, 4);
  le(1, 2), le(24, 2), le(0, 4), le(kSize, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
  for (std::uint32_t i = 0; i < kSize; ++i) bmp += static_cast<char>(i * 7);
  char path[] = "/tmp/pyx-viewer-bench-XXXXXX.bmp";
  const int fd = mkstemps(path, 4);
  close(fd);
  std::ofstream(path, std::ios::binary) << bmp;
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

// The loop's work for one frame: the screen's text, and its pictures where they changed.
std::string frame(pyx::tui::Model& model, pyx::termui::Screen& screen,
                  pyx::termui::Graphics& shown) {
  pyx::termui::Graphics graphics = model.graphics();
  const bool changed = graphics.key != shown.key;
  if (changed) screen.invalidateRows(shown.rows);
  std::string bytes = screen.frame(model.view(), kColumns, kRows);
  if (changed) bytes += model.drawGraphics();
  shown = std::move(graphics);
  return bytes;
}

// range(1): 0 text only; 1 sixel pictures; 2 kitty pictures.
void BM_ScrollKey(benchmark::State& state) {
  const auto protocols = {pyx::termimage::Protocol::None, pyx::termimage::Protocol::Sixel,
                          pyx::termimage::Protocol::Kitty};
  const pyx::termimage::Protocol protocol = protocols.begin()[state.range(1)];
  const std::string picture = protocol == pyx::termimage::Protocol::None ? "" : writePicture();
  const std::string path = writeDocument(static_cast<int>(state.range(0)), picture);
  std::shared_ptr<pyx::tui::PictureStore> store;
  if (protocol != pyx::termimage::Protocol::None) {
    store = std::make_shared<pyx::tui::PictureStore>(
        pyx::tui::PictureTerminal{protocol, {10, 20}, {0, 0, 0}});
  }
  pyx::tui::Model model({path}, "dark", 0, 0, {}, pyx::tui::defaultServices(store));
  model.presetSize(kColumns, kRows);
  settle(model, model.init());
  unlink(path.c_str());
  if (!picture.empty()) unlink(picture.c_str());
  pyx::termui::Screen screen;
  pyx::termui::Graphics shown;
  frame(model, screen, shown);
  const std::vector<pyx::termui::Msg> keys = keySequence();
  size_t next = 0;
  for (auto _ : state) {
    model.update(keys[next]);
    std::string bytes = frame(model, screen, shown);
    benchmark::DoNotOptimize(bytes);
    next = (next + 1) % keys.size();
  }
  state.counters["pictures"] = static_cast<double>(model.notes().pictures.size());
  state.counters["lines"] = static_cast<double>(model.raw().size());
  if (model.raw().empty()) state.SkipWithError(("no lines: " + model.msg()).c_str());
  if (model.busy()) state.SkipWithError("still rendering");
}

BENCHMARK(BM_ScrollKey)
    ->Args({100, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
