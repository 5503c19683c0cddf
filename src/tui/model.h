// The terminal viewer's state and behaviour: one document at a time as rendered terminal lines
// under a one-line status line, with a help overlay, a document list, incremental search,
// switching between documents, following the web address or Markdown file named on the top
// line, and handing the shown document to the window viewer. The terminal UI loop drives it
// through Init, Update and View, one call at a time, so it needs no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"
#include "termui/termui.h"

namespace pyx::tui {

// Opens one document in the window viewer and returns when the window has closed.
using OpenGUIFunc = std::function<sys::Result<void>(const std::string& path)>;

// Markdown source, wrap width, theme, colour flag and base directory to terminal text.
using RenderFunc =
    std::function<std::string(std::string_view source, std::int64_t width, std::string_view theme,
                              bool colour, std::string_view baseDir)>;

// What a task of the viewer reports back to it: the message to show once the browser or the
// window is done ("opened URL", or the error).
struct TaskDone {
  std::string message;
};

// What the model reaches outside itself; tests put their own in.
struct Services {
  RenderFunc render;                                                    // the terminal renderer
  std::function<sys::Result<std::string>()> readStdin;                  // standard input to its end
  std::function<sys::Result<void>(const std::string&)> openExternally;  // the browser
};

// The renderer, standard input and browser of the real program.
Services defaultServices();

struct SearchState {
  bool active = false;  // the prompt is open and typed characters go to the query
  std::string query;
  std::vector<std::int64_t> hits;  // indexes into plain of lines that contain the query
  std::int64_t cur = 0;            // index into hits of the current hit
};

class Model : public termui::Model {
 public:
  Model(std::vector<std::string> docs, std::string theme, std::int64_t maxWidth,
        std::int64_t jumpLine, OpenGUIFunc openGUI, Services services = defaultServices());

  termui::Command init() override;
  termui::Command update(const termui::Msg& msg) override;
  std::string view() const override;

  std::string statusLine() const;
  std::int64_t pageSize() const;
  std::int64_t contentWidth() const;

  // Read-only views of the state, for the loop's owner and for tests.
  const std::vector<std::string>& docs() const { return docs_; }
  std::int64_t idx() const { return idx_; }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& raw() const { return raw_ ? *raw_ : kNoLines; }
  const std::vector<std::string>& plain() const { return plain_; }
  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }
  std::int64_t top() const { return top_; }
  const std::string& msg() const { return msg_; }
  bool help() const { return help_; }
  bool list() const { return list_; }
  std::int64_t listCursor() const { return listCursor_; }
  const SearchState& search() const { return search_; }
  bool quitting() const { return quitting_; }

 private:
  // Loads and renders docs[idx]; false when it could not (msg then says why, and no document
  // is shown).
  bool load();
  sys::Result<std::string> readSource();
  void dropDocument();
  void clamp();
  void scrollTo(std::int64_t n);
  void scrollBy(std::int64_t d);

  termui::Command handleKey(const termui::KeyMsg& key);
  termui::Command handleNormalKey(const std::string& name);
  void handleSearchKey(const termui::KeyMsg& key);
  void handleListKey(const std::string& name);
  void runSearch();
  void jumpToHit();
  void switchDoc(std::int64_t delta);
  termui::Command openCurrentLine();
  void openPath(const std::string& p);
  termui::Command openWindow();
  void stepHit(std::int64_t delta);
  std::string documentScreen() const;
  std::string listScreen() const;

  std::vector<std::string> docs_;
  std::int64_t idx_ = 0;
  std::string theme_;
  std::int64_t maxWidth_ = 0;
  std::int64_t jumpLine_ = 0;
  OpenGUIFunc openGUI_;
  std::optional<std::string> src_;
  std::string path_;
  std::optional<std::vector<std::string>> raw_;
  std::vector<std::string> plain_;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::int64_t top_ = 0;
  std::string msg_;
  bool help_ = false;
  bool list_ = false;
  std::int64_t listCursor_ = 0;
  SearchState search_;
  bool quitting_ = false;

  Services services_;
  // Standard input's text once read; src_ holds whichever document is shown.
  std::optional<std::string> stdinText_;
  // plain_ in lower case, made by the first search after a load.
  std::optional<std::vector<std::string>> lowered_;
  static inline const std::vector<std::string> kNoLines{};
};

// The environment variable as a decimal integer; the fallback when it is unset, not a decimal
// integer, or below 1.
std::int64_t envInt(const char* name, std::int64_t fallback);

}  // namespace pyx::tui
