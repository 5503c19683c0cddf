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
  if (top_ < 0 || top_ >= static_cast<std::int64_t>(lines_.size())) return {};
  const std::string line = plain()[static_cast<size_t>(top_)];
  if (auto address = webAddressIn(line)) {
    return termui::Command::run([open = services_.openExternally, url = *address]() -> termui::Msg {
      auto opened = open(url);
      return termui::CustomMsg{TaskDone{opened ? "opened " + url : opened.error().message}};
    });
  }
  if (auto name = markdownNameIn(line)) {
    // Relative names are next to the shown document; for standard input, here.
    const std::string target =
        name->starts_with('/') ? *name : sys::joinPath(docs::baseDir(path_), *name);
    if (!sys::fileStatus(target)) {
      msg_ = "no such file: " + *name;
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
  return termui::Command::release([open = openGUI_, path = path_]() -> termui::Msg {
    auto shown = open(path);
    return termui::CustomMsg{TaskDone{shown ? std::string() : shown.error().message}};
  });
}

}  // namespace pyx::tui
