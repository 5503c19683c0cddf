// Watching the shown file and showing it again when it changes on disk.
#include "gui/document_scroll.h"
#include "gui/viewer.h"
#include "sys/fs.h"
#include "sys/path.h"

namespace pyx::gui {

void Viewer::watchCurrent() {
  stopWatch();
  const std::string path = docs_[static_cast<std::size_t>(idx_)];
  curPath_.store(std::make_shared<const std::string>(path));
  auto notifier = sys::FileNotifier::create();
  if (!notifier) {
    setStatus("watch: " + notifier.error().message);
    return;
  }
  std::string dir = sys::dirName(path);
  if (auto added = (*notifier)->add(dir); !added) {
    setStatus("watch: " + added.error().message);
    (*notifier)->close();
    return;
  }
  watcher_ = std::move(*notifier);
  watchDir_ = dir;
  watchThread_ = std::thread([this, n = watcher_.get()] { watchTask(*n); });
}

void Viewer::stopWatch() {
  if (watcher_) watcher_->close();
  if (watchThread_.joinable()) watchThread_.join();
  watcher_.reset();
}

// The watcher task: reads nothing of the viewer but the current path, and does nothing but
// post a reload to the UI thread.
void Viewer::watchTask(sys::FileNotifier& notifier) {
  while (auto next = notifier.wait()) {
    const auto* event = std::get_if<sys::FileEvent>(&*next);
    if (!event) continue;  // errors of the watch are not the reader's business
    std::shared_ptr<const std::string> current = curPath_.load();
    if (!current || current->empty() || *current != event->path) continue;
    if (event->has(sys::FileOp::Create) || event->has(sys::FileOp::Write) ||
        event->has(sys::FileOp::Rename)) {
      hop_->post([this] { reloadCurrent(); });
    }
  }
}

void Viewer::reloadCurrent() {
  const std::string path = docs_[static_cast<std::size_t>(idx_)];
  auto st = sys::fileStatus(path);
  if (!st) {
    setStatus("reload: " + st.error().message);
    return;
  }
  std::int64_t modified = static_cast<std::int64_t>(st->st_mtim.tv_sec) * 1'000'000'000 +
                          static_cast<std::int64_t>(st->st_mtim.tv_nsec);
  if (modified == lastMod_) return;
  Place kept = place();
  if (auto shown = setDoc(idx_); !shown) {
    setStatus("reload: " + shown.error().message);
    return;
  }
  restorePlace(kept);
  setStatus("reloaded " + sys::baseName(path));
}

}  // namespace pyx::gui
