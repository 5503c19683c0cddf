// The window viewer's state, as plain data: the documents of the run and the one shown, a load
// in flight, the title and the status line, the contents and whether the sidebar shows, the
// search and its matches, the selection, the zoom, the theme mode, the reading place as the
// view last reported it, and what is watched. Only update() (update.h) changes it; the view
// shows it and the host carries out what update() asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/model.h"
#include "gui/anchor.h"
#include "gui/load.h"
#include "gui/options.h"
#include "gui/text_position.h"

namespace pyx::gui {

// Why a document is read: what its arrival then does.
enum class LoadReason : std::uint8_t {
  Start,   // the first document of the run
  Switch,  // another document of the run: "[", "]", the chooser
  Link,    // a link to a Markdown document
  Reload,  // the file changed, or the reader asked
  Theme,   // a theme change shows the document anew
};

struct PendingLoad {
  std::uint64_t id = 0;
  std::size_t index = 0;  // in docs
  LoadReason reason = LoadReason::Start;
  bool added = false;        // a linked document that joined docs for this load
  std::string heading = {};  // a link's fragment: the heading the document opens at
};

// A search running on a worker: what it looks for and what its result then does.
struct PendingSearch {
  std::uint64_t id = 0;
  std::string query;         // as typed, trimmed: for the status line
  std::string lowered;       // as searched
  bool jump = true;          // scroll to the hit chosen (a new search does; a rerun does not)
  std::int64_t keepHit = 0;  // the hit to choose, when there are that many
};

struct ViewerState {
  Options opts;
  std::vector<std::string> docs;
  std::size_t idx = 0;  // the document shown
  std::shared_ptr<const LoadedDoc> shown;
  std::uint64_t shownGeneration = 0;  // a new one for every document shown
  std::optional<PendingLoad> loading;
  std::uint64_t lastLoad = 0;
  std::uint64_t previewOf = 0;  // the load whose preview is shown, while the rest is parsed

  std::string title;
  std::string status;
  bool sidebar = false;
  std::optional<std::size_t> readingEntry;  // the contents entry of the section at the top
  Anchor place;                             // the part at the top of the view
  // While only the start of a long document shows: the line it was opened at (the line option
  // or the place remembered) and where that put it, so that the whole opens there as well
  // when the reader has not moved since.
  std::int64_t openLine = 0;
  std::optional<Anchor> openedAt;

  std::vector<std::int64_t> hits;  // parts whose text holds the search, in order
  std::int64_t hitIdx = 0;
  std::string query;  // the search in lower case, while it has matches
  std::optional<PendingSearch> searching;
  std::uint64_t lastSearch = 0;

  std::optional<Selection> selection;
  float zoom = 1;
  std::string themeMode = "auto";
  std::string watched;  // the path being watched; empty when none
  bool quitting = false;

  // The document's contents; empty without a document.
  const std::vector<doc::TOCEntry>& toc() const;
};

// A viewer that has shown nothing yet, for the options.
ViewerState initialState(Options opts);

}  // namespace pyx::gui
