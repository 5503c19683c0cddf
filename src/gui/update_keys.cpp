// Keys, the menu, search, zoom and the two dialogs' texts.
#include <algorithm>
#include <array>
#include <cmath>

#include "doc/text.h"
#include "gui/update.h"
#include "gui/update_internal.h"
#include "gui/zoom_theme.h"
#include "sys/quote.h"

namespace pyx::gui {

namespace {

// A scroll distance, not a line count: j, k and the arrow keys hand it to View::scrollBy, which
// adds it to the offset, with the minus sign meaning up.
constexpr float kLineStep = 48;
// A share of the viewport's height, multiplied out in View::run. With a viewport 600 high a page
// moves 540, so the last 60 of the old screen stay in sight.
constexpr float kPageShare = 0.9f;

using KeyAction = Commands (*)(ViewerState&);

// The action is a plain function pointer, so the lambdas in the table cannot capture anything;
// whatever a key needs has to be in the state passed to it.
struct KeyBinding {
  std::string_view name;
  KeyAction act;
};

// Wraps at both ends. The remainder of a negative number is negative in C++, hence the second
// addition: with 3 hits, index 0 and step -1, (-1 % 3 + 3) % 3 gives 2, shown as "match 3/3". The
// early return also keeps the division from having a zero count. Each hit is the index of a part,
// so the jump goes to that part's top.
Commands cycleHit(ViewerState& s, std::int64_t step) {
  if (s.hits.empty()) return {};
  auto count = static_cast<std::int64_t>(s.hits.size());
  s.hitIdx = ((step + s.hitIdx) % count + count) % count;
  s.status = "match " + std::to_string(s.hitIdx + 1) + "/" + std::to_string(count);
  return {ScrollToCmd{{static_cast<std::size_t>(s.hits[static_cast<std::size_t>(s.hitIdx)]), 0}}};
}

// Step 0 means back to 100 %. Only the factor and the status change here and no command is
// returned: View::apply() notices that the factor differs from its own and rebuilds the parts. An
// unchanged factor leaves the status as it was.
Commands zoom(ViewerState& s, int step) {
  float factor = step == 0 ? 1.0f : zoomStep(s.zoom, step);
  if (factor == s.zoom) return {};
  s.zoom = factor;
  s.status = "zoom " + std::to_string(std::lround(factor * 100)) + " %";
  return {};
}

// The end is the last part with kBlockEnd as its piece, which selectedText() reads as "to the end
// of the part". With three parts the selection runs from {0, 0, 0} to {2, kBlockEnd, 0}. An empty
// document must leave early, since size() - 1 would wrap.
Commands selectAll(ViewerState& s) {
  if (!s.shown || s.shown->parts.parts.empty()) return {};
  s.selection = Selection{{0, 0, 0}, {s.shown->parts.parts.size() - 1, kBlockEnd, 0}};
  return {};
}

// The typed keys: their names as the window reports them, and what each does.
const std::array kKeys = {
    KeyBinding{"j", [](ViewerState&) -> Commands { return {ScrollByCmd{kLineStep}}; }},
    KeyBinding{"down", [](ViewerState&) -> Commands { return {ScrollByCmd{kLineStep}}; }},
    KeyBinding{"k", [](ViewerState&) -> Commands { return {ScrollByCmd{-kLineStep}}; }},
    KeyBinding{"up", [](ViewerState&) -> Commands { return {ScrollByCmd{-kLineStep}}; }},
    KeyBinding{" ", [](ViewerState&) -> Commands { return {ScrollPageCmd{kPageShare}}; }},
    KeyBinding{"PageDown", [](ViewerState&) -> Commands { return {ScrollPageCmd{kPageShare}}; }},
    KeyBinding{"b", [](ViewerState&) -> Commands { return {ScrollPageCmd{-kPageShare}}; }},
    KeyBinding{"PageUp", [](ViewerState&) -> Commands { return {ScrollPageCmd{-kPageShare}}; }},
    KeyBinding{"g", [](ViewerState&) -> Commands { return {ScrollToCmd{}}; }},
    KeyBinding{"Home", [](ViewerState&) -> Commands { return {ScrollToCmd{}}; }},
    KeyBinding{"G", [](ViewerState&) -> Commands { return {ScrollToEndCmd{}}; }},
    KeyBinding{"End", [](ViewerState&) -> Commands { return {ScrollToEndCmd{}}; }},
    KeyBinding{"n", [](ViewerState& s) { return cycleHit(s, 1); }},
    KeyBinding{"N", [](ViewerState& s) { return cycleHit(s, -1); }},
    KeyBinding{"/", [](ViewerState&) -> Commands { return {FocusSearchCmd{}}; }},
    KeyBinding{"F", [](ViewerState&) -> Commands { return {FocusSearchCmd{}}; }},
    KeyBinding{"ctrl+f", [](ViewerState&) -> Commands { return {FocusSearchCmd{}}; }},
    KeyBinding{"[", [](ViewerState& s) { return stepDoc(s, -1); }},
    KeyBinding{"]", [](ViewerState& s) { return stepDoc(s, 1); }},
    KeyBinding{"R", [](ViewerState& s) { return reload(s); }},
    KeyBinding{"ctrl+r", [](ViewerState& s) { return reload(s); }},
    KeyBinding{"Q",
               [](ViewerState& s) -> Commands {
                 s.quitting = true;
                 return {QuitCmd{}};
               }},
    KeyBinding{"ctrl+q",
               [](ViewerState& s) -> Commands {
                 s.quitting = true;
                 return {QuitCmd{}};
               }},
    KeyBinding{"ctrl+a", [](ViewerState& s) { return selectAll(s); }},
    KeyBinding{"ctrl+c", [](ViewerState&) -> Commands { return {CopyCmd{}}; }},
    KeyBinding{"Escape",
               [](ViewerState& s) -> Commands {
                 // No command is needed: the next View::apply() sees that the selection differs
                 // and takes the marks off.
                 s.selection.reset();
                 return {};
               }},
    KeyBinding{"ctrl+plus", [](ViewerState& s) { return zoom(s, 1); }},
    KeyBinding{"ctrl+minus", [](ViewerState& s) { return zoom(s, -1); }},
    KeyBinding{"ctrl+0", [](ViewerState& s) { return zoom(s, 0); }},
};

constexpr std::size_t kKeyColumn = 13;

// Text for the dialog only, not tied to kKeys: a binding changed there has to be changed here by
// hand.
struct KeyHelp {
  std::string_view keys;
  std::string_view what;
};

constexpr std::array kKeyHelp = {
    KeyHelp{"j / k", "scroll one line"},      KeyHelp{"space / b", "page down / up"},
    KeyHelp{"g / G", "top / bottom"},         KeyHelp{"/ or Ctrl+F", "search"},
    KeyHelp{"n / N", "next / previous hit"},  KeyHelp{"[ / ]", "previous / next document"},
    KeyHelp{"Ctrl+R", "reload from disk"},    KeyHelp{"Ctrl+Q", "quit"},
    KeyHelp{"Ctrl+A", "select everything"},   KeyHelp{"Ctrl+C", "copy the selection"},
    KeyHelp{"Escape", "clear the selection"}, KeyHelp{"Ctrl+ + / -", "larger / smaller text"},
    KeyHelp{"Ctrl+0", "text at 100 %"},
};

}  // namespace

// The comparison is exact and case matters: "n" and "N" step through the hits in opposite
// directions. A name without a binding yields no commands and leaves the state alone.
Commands key(ViewerState& s, std::string_view name) {
  for (const KeyBinding& k : kKeys) {
    if (k.name == name) return k.act(s);
  }
  return {};
}

// The old result is dropped before the new search starts, so its marks go at once. Resetting
// `searching` also makes found() ignore an answer still on its way. A blank query, or no document,
// ends here with the status cleared.
Commands find(ViewerState& s, std::string_view query) {
  std::string_view q = doc::trimSpace(query);
  s.hits.clear();
  s.hitIdx = 0;
  s.query.clear();
  s.searching.reset();
  if (q.empty() || !s.shown) {
    s.status.clear();
    return {};
  }
  // The fresh id is what found() compares. The trimmed query is kept as typed for the status, and
  // lowered for the matching.
  return {search(s, PendingSearch{++s.lastSearch, std::string(q), doc::lowerText(q)})};
}

// The request is stored first and the command is then built from the stored copy, because
// `pending` has been moved from by that point.
Command search(ViewerState& s, PendingSearch pending) {
  s.searching = std::move(pending);
  return SearchCmd{s.searching->id, s.shown, s.searching->lowered};
}

Commands found(ViewerState& s, const FoundMsg& msg) {
  if (!s.searching || s.searching->id != msg.id) return {};  // a search since, or a new document
  PendingSearch done = std::move(*s.searching);
  s.searching.reset();
  s.hits = msg.hits;
  if (s.hits.empty()) {
    s.hitIdx = 0;
    s.query.clear();
    s.status = sys::quote(done.query) + ": no match";
    return {};
  }
  auto count = static_cast<std::int64_t>(s.hits.size());
  // A remembered hit is kept only while it still exists: keepHit 5 with 3 hits falls back to the
  // first, keepHit 2 stays.
  s.hitIdx = done.keepHit < count ? done.keepHit : 0;
  // The lowered form goes into the state because View::paintBlock looks for it in lowered text.
  s.query = done.lowered;
  s.status = "match " + std::to_string(s.hitIdx + 1) + "/" + std::to_string(count);
  // Without the jump the hits are marked but the reader's place is left alone.
  if (!done.jump) return {};
  return {ScrollToCmd{{static_cast<std::size_t>(s.hits[static_cast<std::size_t>(s.hitIdx)]), 0}}};
}

Commands menu(ViewerState& s, MenuAction action) {
  // The three mode strings must match those View::menuItems() compares, or no theme entry is
  // ticked in the menu.
  auto theme = [&](const char* mode) -> Commands {
    s.themeMode = mode;
    Commands out{ThemeCmd{mode}};
    // Shapes and code took their colours when they were made: the document is shown anew
    // (read again, as a reload would).
    if (s.shown) out.push_back(load(s, s.idx, LoadReason::Theme));
    return out;
  };
  switch (action) {
    case MenuAction::Copy:
      return {CopyCmd{}};
    case MenuAction::Reload:
      return reload(s);
    case MenuAction::Keys:
      return {DialogCmd{DialogKind::Keys, keysText()}};
    case MenuAction::About:
      return {DialogCmd{DialogKind::About, aboutMessage(s.opts.version, s.docs.size())}};
    case MenuAction::ThemeSystem:
      return theme("auto");
    case MenuAction::ThemeLight:
      return theme("light");
    case MenuAction::ThemeDark:
      return theme("dark");
  }
  return {};
}

std::string keysText() {
  std::string out;
  for (const KeyHelp& k : kKeyHelp) {
    if (!out.empty()) out += '\n';
    out += k.keys;
    // Pads the keys to the column: "j / k" has 5 characters and gets 8 spaces. Keys of 13
    // characters or more get a single space, as the unsigned subtraction would otherwise wrap or
    // leave no gap. The columns line up because the dialog uses a monospace label.
    out.append(kKeyColumn > k.keys.size() ? kKeyColumn - k.keys.size() : 1, ' ');
    out += k.what;
  }
  return out;
}

std::string aboutMessage(std::string_view version, std::size_t documents) {
  return "pyx " + std::string(version) +
         "\n\nA Markdown reader for the terminal and a native window.\n" +
         std::to_string(documents) + " document(s) open.";
}

}  // namespace pyx::gui
