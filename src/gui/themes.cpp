// Theme modes and the two dialogs of the menu.
#include <array>

#include "gui/document_scroll.h"
#include "gui/viewer.h"
#include "toolkit/dialog.h"
#include "toolkit/label.h"
#include "toolkit/scroll.h"
#include "toolkit/theme_override.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr tk::Size kKeysDialog{460, 300};
// The column where the descriptions start; the longest keys in the table, such as "/ or Ctrl+F",
// take 11 characters and so leave a gap of two.
constexpr std::size_t kKeyColumn = 13;

// One line of the keys dialog. The views do not own their text, so they must point at something
// lasting, as the literals below do.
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

void applyThemeMode(tk::Settings& settings, std::string_view mode) {
  if (mode == "dark") {
    settings.setTheme(tk::darkTheme());
  } else if (mode == "light") {
    settings.setTheme(tk::lightTheme());
  } else {
    settings.setTheme(tk::defaultTheme());
  }
}

std::string keysText() {
  std::string out;
  for (const KeyHelp& k : kKeyHelp) {
    if (!out.empty()) out += '\n';
    out += k.keys;
    // Pads to the column: "j / k" has 5 characters and gets 8 spaces. Keys of 13 or more get a
    // single space, which also keeps the unsigned subtraction from wrapping. Sizes are bytes, so
    // the columns line up only for ASCII keys.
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

// The order matters: the theme is set first, so that the widgets setDoc() makes read the new
// colours, and the place is taken before setDoc() replaces the widgets it is measured in. With no
// document, the theme change is all there is to do.
void Viewer::setThemeMode(std::string_view mode) {
  applyThemeMode(tk::settings(), mode);
  themeOv_->refresh();
  if (!doc_) return;
  Place kept = place();
  // Shapes took their colours when they were made, and code its style: make them again. A
  // document that can no longer be read keeps its widgets.
  if (!setDoc(idx_)) return;
  restorePlace(kept);
}

void Viewer::showKeys() {
  auto text = std::make_unique<tk::Label>(keysText());
  text->setMonospace(true);
  auto dialog = std::make_unique<tk::Dialog>("pyx keys", "close",
                                             std::make_unique<tk::Scroll>(std::move(text)));
  dialog->resize(kKeysDialog);
  showDialog(std::move(dialog), "pyx keys");
}

void Viewer::showAbout() {
  std::string message = aboutMessage(opts_.version, docs_.size());
  // Recorded even without a window, when nothing is put on screen.
  shownDialog_ = "About pyx";
  if (win_) win_->showInformation("About pyx", std::move(message));
}

}  // namespace pyx::gui
