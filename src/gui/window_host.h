// The window viewer's host in the real window: loads run on threads of their own, the shown
// file is watched (watcher.h), web addresses go to the reader's browser, and the clipboard,
// theme, title and quitting are the application's and its window's. Results come back through
// the viewer's mailbox.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/host.h"
#include "gui/load.h"
#include "gui/viewer.h"
#include "gui/watcher.h"

namespace pyx::toolkit {
class App;
class Window;
}  // namespace pyx::toolkit

namespace pyx::gui {

class WindowHost final : public Host {
 public:
  WindowHost(toolkit::App& app, toolkit::Window& window);
  ~WindowHost() override;

  // Where results go; set once the viewer exists.
  void setMailbox(Viewer::Mailbox mailbox) { mailbox_ = std::move(mailbox); }
  // The first document, read before the viewer asked for it (while the window was made): the
  // first load of that path takes it instead of reading again, and parses the rest of it on
  // a thread when only its start was parsed.
  void setPreloaded(std::string path, FirstLoad first);

  void load(const LoadCmd& command) override;
  void search(const SearchCmd& command) override;
  void watch(const std::string& path) override;
  void stopWatch() override;
  sys::Result<void> openWeb(const std::string& url) override;
  void copy(const std::string& text) override;
  void setTheme(const std::string& mode) override;
  void setTitle(const std::string& title) override;
  void quit() override;
  void rememberPlace(const std::string& path, std::int64_t line) override;

 private:
  toolkit::App& app_;
  toolkit::Window& window_;
  Viewer::Mailbox mailbox_;
  std::unique_ptr<Watcher> watcher_;
  std::optional<std::pair<std::string, FirstLoad>> preloaded_;
};

}  // namespace pyx::gui
