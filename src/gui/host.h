// What the window viewer's commands need of the world outside its widgets. The window's host
// (window_host.h) reads files on worker threads, watches them, starts the browser and uses the
// window's clipboard, theme, title and event loop; tests put in one that records what was asked.
// Results come back as messages through the viewer's mailbox (viewer.h), on the UI thread.
#pragma once

#include <string>

#include "gui/commands.h"
#include "sys/error.h"

namespace pyx::gui {

class Host {
 public:
  virtual ~Host() = default;
  // Reads and parses a document without holding up the UI thread; LoadedMsg or LoadFailedMsg
  // comes back.
  virtual void load(const LoadCmd& command) = 0;
  // Searches a document without holding up the UI thread; FoundMsg comes back.
  virtual void search(const SearchCmd& command) = 0;
  // Watches a document's file from now on, instead of any other; FileChangedMsg and
  // WatchFailedMsg come back.
  virtual void watch(const std::string& path) = 0;
  virtual void stopWatch() = 0;
  virtual sys::Result<void> openWeb(const std::string& url) = 0;
  virtual void copy(const std::string& text) = 0;
  virtual void setTheme(const std::string& mode) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void quit() = 0;
  // Keeps a document's reading place for the next run (reading_place.h), at once.
  virtual void rememberPlace(const std::string& path, std::int64_t line) = 0;
};

}  // namespace pyx::gui
