// Moving between documents: switching, following names on the top line, and the window.
#include "docs/docs.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

void Model::switchDoc(std::int64_t delta) {
  const auto count = static_cast<std::int64_t>(docs_.size());
  if (count <= 1) {
    msg_ = "only one document";
    return;
  }
  idx_ = ((idx_ + delta) % count + count) % count;
  // The new document's name replaces whatever the load said, unless the load failed: then
  // its error (which names the file) stays.
  if (load()) msg_ = sys::baseName(path_);
}

termui::Command Model::openCurrentLine() {
  if (top_ < 0 || top_ >= static_cast<std::int64_t>(plain_.size())) return {};
  const std::string& line = plain_[static_cast<size_t>(top_)];
  std::string found;
  if (RE2::PartialMatch(line, webAddressPattern(), &found)) {
    return termui::Command::Run([open = services_.openExternally, found]() -> termui::Msg {
      auto opened = open(found);
      return termui::CustomMsg{TaskDone{opened ? "opened " + found : opened.error().message}};
    });
  }
  if (RE2::PartialMatch(line, markdownNamePattern(), &found)) {
    // Relative names are next to the shown document; for standard input, here.
    const std::string target =
        found.starts_with('/') ? found : sys::joinPath(docs::baseDir(path_), found);
    if (!sys::fileStatus(target)) {
      msg_ = "no such file: " + found;
      return {};
    }
    openPath(target);
  }
  return {};
}

void Model::openPath(const std::string& p) {
  for (size_t i = 0; i < docs_.size(); ++i) {
    if (docs_[i] == p) {
      idx_ = static_cast<std::int64_t>(i);
      load();
      return;
    }
  }
  docs_.push_back(p);
  idx_ = static_cast<std::int64_t>(docs_.size()) - 1;
  load();
}

termui::Command Model::openWindow() {
  if (!openGUI_) {
    msg_ = "this build has no window mode";
    return {};
  }
  // The window takes the foreground; the terminal is handed back until it closes.
  return termui::Command::Release([open = openGUI_, path = path_]() -> termui::Msg {
    auto shown = open(path);
    return termui::CustomMsg{TaskDone{shown ? std::string() : shown.error().message}};
  });
}

}  // namespace pyx::tui
