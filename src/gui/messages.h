// What the window viewer's update() is told: the reader's keys and choices (from the view's
// widgets), the view's own reports, and the results of work done elsewhere (loads on a
// worker, the watcher's file events, the browser started).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gui/anchor.h"
#include "gui/load.h"
#include "gui/text_position.h"

namespace pyx::gui {

// The viewer begins: the first document is asked for.
struct StartMsg {};
// A key that no widget took, named as toolkit::KeyEvent names it.
struct KeyMsg {
  std::string name;
};
// The search field was submitted.
struct FindMsg {
  std::string text;
};
// The chooser chose the document at this index.
struct ChooseDocMsg {
  std::size_t index = 0;
};
// A row of the contents was chosen.
struct TocMsg {
  std::size_t entry = 0;
};
struct ToggleSidebarMsg {};
enum class MenuAction : std::uint8_t {
  Copy,
  Reload,
  Keys,
  About,
  ThemeSystem,
  ThemeLight,
  ThemeDark
};
struct MenuMsg {
  MenuAction action = MenuAction::Copy;
};
// A link of the document was clicked.
struct LinkMsg {
  std::string url;
};
// A code panel's copy button: the code, as stored.
struct CopyTextMsg {
  std::string text;
};
// The reader selected text with the mouse (or cleared the selection).
struct SelectMsg {
  std::optional<Selection> selection;
};
// The view laid out and found this place at the top.
struct ViewMovedMsg {
  Anchor top;
};
// A load finished: the document, and in it the place that was being read (reloads).
struct LoadedMsg {
  std::uint64_t id = 0;
  std::shared_ptr<const LoadedDoc> doc;
  std::optional<Anchor> place;
  std::optional<std::int64_t> remembered;  // the line the reader left it at last time, if asked
};
struct LoadFailedMsg {
  std::uint64_t id = 0;
  std::string error;
};
// A search finished: the parts that hold it.
struct FoundMsg {
  std::uint64_t id = 0;
  std::vector<std::int64_t> hits;
};
// The watcher saw the watched file (or its link's target) written, made or renamed: its
// stamp now, or why it could not be examined.
struct FileChangedMsg {
  std::string path;
  std::optional<FileStamp> stamp;
  std::string error;
};
struct WatchFailedMsg {
  std::string error;
};
// The window closes: the reading place of the document shown is kept.
struct LeaveMsg {};

// The browser was started for an address, or not.
struct OpenedMsg {
  std::string url;
  std::string error;
};

using Msg = std::variant<StartMsg, KeyMsg, FindMsg, ChooseDocMsg, TocMsg, ToggleSidebarMsg, MenuMsg,
                         LinkMsg, CopyTextMsg, SelectMsg, ViewMovedMsg, LoadedMsg, LoadFailedMsg,
                         FoundMsg, FileChangedMsg, WatchFailedMsg, OpenedMsg, LeaveMsg>;

}  // namespace pyx::gui
