// What the window viewer's update() asks for. The view carries out those that move or ask its
// widgets (scrolling, the search field, dialogs, copying the selection); the host carries out
// those that reach outside the window's widgets (reading files on a worker, watching, the
// browser, the clipboard, the theme, quitting). Either way update() itself touches nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "gui/anchor.h"
#include "gui/load.h"
#include "gui/state.h"

namespace pyx::gui {

// Read and parse a document on a worker; a LoadedMsg or LoadFailedMsg with the id comes back.
// `keep` is the place to find again in it.
struct LoadCmd {
  std::uint64_t id = 0;
  std::string path;
  std::optional<PlaceKey> keep;
  bool recall = false;  // look up the line the reader left it at last time
};
// Search the document for the parts that hold `lowered`, on a worker; a FoundMsg with the id
// comes back.
struct SearchCmd {
  std::uint64_t id = 0;
  std::shared_ptr<const LoadedDoc> doc;
  std::string lowered;
};
// Watch the document's file (and its link's target) for changes; FileChangedMsg comes back.
struct WatchCmd {
  std::string path;
};
struct StopWatchCmd {};
// Open a web address in the reader's browser; OpenedMsg comes back.
struct OpenWebCmd {
  std::string url;
};
// Put text on the clipboard: given, or the selection as the view copies it.
struct CopyCmd {
  std::optional<std::string> text;
};
// Set the application's theme for a mode ("auto", "light", "dark").
struct ThemeCmd {
  std::string mode;
};
struct QuitCmd {};
// Keep the reading place of a document being left, as a source line, for its next opening.
struct RememberPlaceCmd {
  std::string path;
  std::int64_t line = 1;
};
// Scroll so that a place is at the top; by a distance; by a share of the view's height; to
// the end.
struct ScrollToCmd {
  Anchor place;
};
struct ScrollByCmd {
  float distance = 0;
};
struct ScrollPageCmd {
  float share = 0;
};
struct ScrollToEndCmd {};
struct FocusSearchCmd {};
enum class DialogKind : std::uint8_t { Keys, About };
struct DialogCmd {
  DialogKind kind = DialogKind::Keys;
  std::string message;  // About: its text
};

using Command = std::variant<LoadCmd, SearchCmd, WatchCmd, StopWatchCmd, OpenWebCmd, CopyCmd,
                             ThemeCmd, QuitCmd, RememberPlaceCmd, ScrollToCmd, ScrollByCmd,
                             ScrollPageCmd, ScrollToEndCmd, FocusSearchCmd, DialogCmd>;
using Commands = std::vector<Command>;

}  // namespace pyx::gui
