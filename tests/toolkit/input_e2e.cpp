// Drives a real window with xdotool under Xvfb and checks what the widgets received: key names
// delivered once each, typing into an entry focused by a key, Enter submitting it, a click on
// a button and the mouse wheel over a scroll area. Needs DISPLAY and xdotool.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/list.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/rich_text.h"
#include "toolkit/scroll.h"

namespace tk = pyx::toolkit;

namespace {

// The driver finds the window by this title and puts it between single quotes in a shell command,
// so it must hold no single quote and match no other visible window.
constexpr const char* kTitle = "toolkit input test";

// True only when the shell exits with 0. After "a; b && c" that is the status of the last command
// run, so a failure before a semicolon shows only through what follows it.
bool sh(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main() {
  auto app = tk::App::create("org.pyx.input-test");
  if (!app) {
    std::fprintf(stderr, "input_e2e: %s\n", app.error().message.c_str());
    return 1;
  }
  auto window = (*app)->createWindow(kTitle);
  if (!window) {
    std::fprintf(stderr, "input_e2e: %s\n", window.error().message.c_str());
    return 1;
  }
  tk::Window& win = **window;

  std::vector<std::string> keys;
  std::vector<std::string> submitted;
  int taps = 0;
  auto entry = std::make_unique<tk::Entry>();
  // Plain pointers are taken before each widget is moved into the tree, because the unique_ptr is
  // empty afterwards and the checks at the end still need the widgets.
  tk::Entry* field = entry.get();
  field->setOnSubmitted([&](const std::string& text) { submitted.push_back(text); });
  auto button = std::make_unique<tk::Button>("Press", [&] { ++taps; });
  tk::WidgetList lines;
  // A hundred lines are far taller than the 400 high window, so the wheel has somewhere to scroll
  // to.
  for (int i = 0; i < 100; ++i)
    lines.push_back(std::make_unique<tk::Label>("line " + std::to_string(i)));
  auto scroll = std::make_unique<tk::Scroll>(tk::vbox(std::move(lines)));
  tk::Scroll* area = scroll.get();
  // Fixed places, so that the driver knows where to click: the button at the top left, the
  // scroll area below it.
  auto top = tk::hbox(tk::widgets(tk::gridWrap({120, 34}, tk::widgets(std::move(button))),
                                  tk::gridWrap({220, 34}, tk::widgets(std::move(entry)))));
  std::shared_ptr<tk::PostQueue> queue = (*app)->context().queue();
  std::thread::id uiThread = std::this_thread::get_id();
  // A hyperlink and a list below.
  std::string clickedUrl;
  tk::Segments parts;
  parts.push_back(std::make_unique<tk::TextSegment>("see ", tk::TextStyle::inlineText()));
  auto link = std::make_unique<tk::HyperlinkSegment>();
  link->text = "the link";
  link->url = "https://example.com/x";
  parts.push_back(std::move(link));
  auto linkText = std::make_unique<tk::RichText>(std::move(parts));
  linkText->setOnLink([&](const std::string& url) { clickedUrl = url; });
  tk::RichText* linkWidget = linkText.get();
  std::vector<std::size_t> chosenRows;
  auto list = std::make_unique<tk::List>(
      [] { return std::size_t{50}; }, [] { return std::make_unique<tk::Label>("row"); },
      [](std::size_t i, tk::Widget& row) {
        static_cast<tk::Label&>(row).setText("row " + std::to_string(i));
      });
  tk::List* rows = list.get();
  rows->setOnSelected([&](std::size_t i) { chosenRows.push_back(i); });
  auto bottom = tk::hbox(
      tk::widgets(tk::gridWrap({250, 150}, tk::widgets(std::move(list))), std::move(linkText)));
  win.setContent(tk::border(std::move(top), std::move(bottom), nullptr, nullptr,
                            tk::widgets(std::move(scroll))));
  std::string pasted;
  // F2 only triggers the clipboard read and is not recorded, which is why the expected keys below
  // leave it out.
  win.setOnKey([&](const tk::KeyEvent& e) {
    if (e.name == "F2") {
      pasted = win.clipboard().content();
      return;
    }
    keys.push_back(e.name);
    // The slash is recorded first and then moves the focus, so the "abc" typed right behind it
    // must land in the entry and not in keys.
    if (e.name == "/") field->focus();
  });
  // The three escaped bytes are one UTF-8 character, U+2611, so the copy to xclip also covers text
  // outside ASCII.
  win.clipboard().setContent("from pyx \xE2\x98\x91");
  win.resize({600, 400});
  win.show();

  // Where to click: worked out on this thread once the window has been laid out.
  for (int i = 0; i < 5; ++i) (*app)->step(false);
  const tk::TextLayout& linkLayout = linkWidget->layoutFor(linkWidget->size().width);
  tk::Point linkAt = linkWidget->absolutePosition() + linkWidget->textOrigin(linkLayout);
  // Aims at the middle of the first link run and 4 above its baseline, on the letters. The run
  // starts to the right of "see ", so the text's origin alone would miss it.
  for (const tk::GlyphRun& run : linkLayout.runs) {
    if (run.segment && run.segment->kind() == tk::SegmentKind::Hyperlink) {
      linkAt = linkAt + tk::Point{run.x + run.width / 2, run.baseline - 4};
      break;
    }
  }
  // Two and a half row heights down is the middle of the third row: with rows 30 high, y is 75,
  // between 60 and 90. That is index 2, the value checked at the end.
  tk::Point rowAt = rows->absolutePosition() + tk::Point{40, rows->rowHeight() * 2.5f};
  auto at = [](tk::Point p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
  };

  std::atomic<bool> done{false};
  std::atomic<bool> driven{false};
  std::atomic<bool> woken{false};
  // The commands run beside the loop because several need it to keep turning: under X11, for
  // example, xclip can read the selection only while the window that owns it answers.
  std::thread driver([&] {
    // This is shell text, not an id: each command that uses it searches again. With --sync the
    // search waits until the window is there.
    std::string id =
        "$(xdotool search --sync --onlyvisible --name '" + std::string(kTitle) + "' | head -1)";
    // The first failing command skips the rest of the chain. The click at 60 17 is the centre of
    // the 120 by 34 button cell, and button 5 is one wheel step down. With -l 1, xclip serves a
    // single paste and exits, which the F2 handler uses up. The final sleep leaves time for the
    // last events to arrive.
    bool ok = sh("w=" + id +
                 "; xdotool windowfocus --sync $w && xdotool mousemove --window $w 300 300") &&
              sh("xdotool type --delay 30 'jG ['") &&
              sh("xdotool key --delay 30 ctrl+f ctrl+plus Page_Down Home") &&
              // Fast: what follows "/" goes to the entry, Enter submits it, "k" is the window's.
              sh("xdotool type --delay 1 '/abc' && xdotool key Return && xdotool type k") &&
              sh("w=" + id + "; xdotool mousemove --window $w 60 17 click 1") &&
              sh("w=" + id + "; xdotool mousemove --window $w 300 100 click 5 click 5") &&
              sh("w=" + id + "; xdotool mousemove --window $w " + at(linkAt) + " click 1") &&
              sh("w=" + id + "; xdotool mousemove --window $w " + at(rowAt) + " click 1") &&
              sh("test \"$(xclip -o -selection clipboard)\" = 'from pyx \xE2\x98\x91'") &&
              sh("printf 'to pyx' | xclip -l 1 -selection clipboard && xdotool key F2") &&
              sh("sleep 0.5");
    // The loop sleeps now; work posted from this thread must wake it and run on its thread.
    std::atomic<bool> ran{false};
    // Comparing thread ids catches a queue that runs the work inside post(): it would run here, on
    // the driver's thread, and ran would stay false. The wait below gives up after 200 times 10
    // ms, about two seconds.
    queue->post([&] { ran = std::this_thread::get_id() == uiThread; });
    for (int i = 0; i < 200 && !ran; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    woken = ran.load();
    driven = ok;
    // Set last, so that a loop that stops on done finds both results already stored.
    done = true;
    (*app)->quit();
  });
  // The clipboard is tried both ways: xclip reads what the window set, and the window reads
  // what xclip set.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < deadline && (*app)->step(true)) {
  }
  // The driver refers to locals of main and writes the results, so it must have ended before they
  // are read or go out of scope.
  driver.join();

  // "abc" and Return are absent because the entry takes them, and the closing "k" shows that Enter
  // gave the keys back to the window. The xdotool name Page_Down arrives as PageDown.
  std::vector<std::string> want = {"j",         "G",        " ",    "[", "ctrl+f",
                                   "ctrl+plus", "PageDown", "Home", "/", "k"};
  // Each check clears ok and carries on, so one run reports everything that failed.
  bool ok = driven.load();
  if (!ok) std::fprintf(stderr, "input_e2e: xdotool failed\n");
  // The whole sequence is compared, so a key delivered twice or out of order fails just as a lost
  // one does.
  if (keys != want) {
    ok = false;
    std::fprintf(stderr, "input_e2e: keys were:");
    for (const auto& k : keys) std::fprintf(stderr, " [%s]", k.c_str());
    std::fprintf(stderr, "\n");
  }
  if (submitted != std::vector<std::string>{"abc"}) {
    ok = false;
    std::fprintf(stderr, "input_e2e: %zu submissions, entry holds [%s]\n", submitted.size(),
                 field->text().c_str());
  }
  if (taps != 1) {
    ok = false;
    std::fprintf(stderr, "input_e2e: %d taps\n", taps);
  }
  if (area->offset().y <= 0) {
    ok = false;
    std::fprintf(stderr, "input_e2e: the wheel did not scroll\n");
  }
  if (clickedUrl != "https://example.com/x") {
    ok = false;
    std::fprintf(stderr, "input_e2e: the link click gave [%s]\n", clickedUrl.c_str());
  }
  // The braces make a vector with the single element 2, not two zeros, so a second selection fails
  // as well.
  if (chosenRows != std::vector<std::size_t>{2}) {
    ok = false;
    std::fprintf(stderr, "input_e2e: %zu rows chosen\n", chosenRows.size());
  }
  if (pasted != "to pyx") {
    ok = false;
    std::fprintf(stderr, "input_e2e: the clipboard read [%s]\n", pasted.c_str());
  }
  if (!woken) {
    ok = false;
    std::fprintf(stderr, "input_e2e: work posted from another thread did not run\n");
  }
  if (ok) {
    std::printf(
        "input_e2e: keys, typing, submit, clicks, link, list row, wheel, clipboard and work "
        "posted from another thread arrived\n");
  }
  return ok ? 0 : 1;
}
