#include "gui/watcher.h"

#include <stdlib.h>

#include <algorithm>

#include "sys/path.h"

namespace pyx::gui {

namespace {

// The file a path leads to through symbolic links, or none when it is not one (or is gone).
std::optional<std::string> linkTarget(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string out(real);
  ::free(real);
  if (out == path) return std::nullopt;
  return out;
}

}  // namespace

WatchPlan planWatch(const std::string& path) {
  WatchPlan plan{path, {sys::dirName(path)}, {path}};
  if (auto target = linkTarget(path)) {
    plan.files.push_back(*target);
    std::string dir = sys::dirName(*target);
    if (dir != plan.dirs.front()) plan.dirs.push_back(dir);
  }
  return plan;
}

std::optional<FileChangedMsg> reactTo(const WatchPlan& plan, const sys::FileEvent& event) {
  bool ours = std::find(plan.files.begin(), plan.files.end(), event.path) != plan.files.end();
  bool changed = event.has(sys::FileOp::Create) || event.has(sys::FileOp::Write) ||
                 event.has(sys::FileOp::Rename);
  if (!ours || !changed) return std::nullopt;
  FileChangedMsg msg{plan.path, std::nullopt, {}};
  if (auto stamp = stampOf(plan.path)) {
    msg.stamp = *stamp;
  } else {
    msg.error = stamp.error().message;
  }
  return msg;
}

sys::Result<std::unique_ptr<Watcher>> Watcher::start(const std::string& path, Send send) {
  auto notifier = sys::FileNotifier::create();
  if (!notifier) return std::unexpected(notifier.error());
  WatchPlan plan = planWatch(path);
  for (const std::string& dir : plan.dirs) {
    if (auto added = (*notifier)->add(dir); !added) return std::unexpected(added.error());
  }
  std::unique_ptr<Watcher> w(new Watcher());
  w->notifier_ = std::move(*notifier);
  // The thread reads only the plan it was given and the notifier, and only sends messages.
  w->thread_ =
      std::thread([n = w->notifier_.get(), plan = std::move(plan), send = std::move(send)] {
        while (auto next = n->wait()) {
          const auto* event = std::get_if<sys::FileEvent>(&*next);
          if (!event) continue;  // errors of the watch are not the reader's business
          if (auto msg = reactTo(plan, *event)) send(std::move(*msg));
        }
      });
  return w;
}

Watcher::~Watcher() {
  notifier_->close();
  if (thread_.joinable()) thread_.join();
}

}  // namespace pyx::gui
