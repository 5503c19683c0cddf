// Watching the shown document's file for changes. The folder of the file is watched, and when
// the file is reached through a symbolic link, the folder of the file it leads to as well, so
// that writing the target reloads too. The watcher's thread waits for the notifier's events;
// for one that concerns the file (made, written, or renamed: a save by rename, or a move away)
// it takes the file's stamp and sends it as FileChangedMsg; events of other files, and
// removals or attribute changes alone, are dropped. Whether to reload is update()'s decision.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/messages.h"
#include "sys/error.h"
#include "sys/notifier.h"

namespace pyx::gui {

struct WatchPlan {
  std::string path;                // the document as the viewer names it
  std::vector<std::string> dirs;   // the folders to watch
  std::vector<std::string> files;  // the paths whose events concern the document
};

WatchPlan planWatch(const std::string& path);

// What an event means for the document: the message to send, or none.
std::optional<FileChangedMsg> reactTo(const WatchPlan& plan, const sys::FileEvent& event);

class Watcher {
 public:
  using Send = std::function<void(Msg)>;
  // Starts watching; the error of a folder that cannot be watched.
  static sys::Result<std::unique_ptr<Watcher>> start(const std::string& path, Send send);
  // Ends the thread at once and waits for it.
  ~Watcher();
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

 private:
  Watcher() = default;

  std::unique_ptr<sys::FileNotifier> notifier_;
  std::thread thread_;
};

}  // namespace pyx::gui
