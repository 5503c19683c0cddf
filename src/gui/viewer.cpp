/*
 * Runs the viewer's message loop on the UI thread: messages queue in waiting_, and the outermost
 * dispatch() call drains them. For each one the state is updated, the view refreshed, a changed
 * title passed to the host, and then the commands run. Other threads come in through mailbox(),
 * whose closures post to the toolkit's queue.
 */
#include "gui/viewer.h"

#include "gui/update.h"
#include "toolkit/context.h"

namespace pyx::gui {

Viewer::Viewer(Options opts, Host& host)
    : state_(initialState(std::move(opts))),
      host_(host),
      view_(state_, [this](const Msg& msg) { dispatch(msg); }) {}

Viewer::~Viewer() {
  host_.stopWatch();
}

void Viewer::dispatch(const Msg& msg) {
  waiting_.push_back(msg);
  // A call made from inside the loop below, such as run() reporting an OpenedMsg, ends here. The
  // outer loop takes its message up once the current message's commands have run.
  if (busy_) return;
  busy_ = true;
  while (!waiting_.empty()) {
    Msg next = std::move(waiting_.front());
    waiting_.pop_front();
    Commands commands = update(state_, next);
    view_.apply(state_);
    if (state_.title != title_) {
      title_ = state_.title;
      host_.setTitle(title_);
    }
    for (const Command& c : commands) run(c);
  }
  busy_ = false;
}

Viewer::Mailbox Viewer::mailbox() {
  // alive is checked when the posted task runs, not when it is posted, so a message still queued
  // when the viewer goes is dropped.
  return [queue = toolkit::context().queue(), alive = std::weak_ptr<int>(alive_), this](Msg msg) {
    queue->post([alive, this, msg = std::move(msg)] {
      if (alive.lock()) dispatch(msg);
    });
  };
}

void Viewer::run(const Command& command) {
  // The view is asked first; the host sees only commands for which it returns false.
  if (view_.run(command, state_)) return;
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, LoadCmd>) {
          host_.load(c);
        } else if constexpr (std::is_same_v<C, SearchCmd>) {
          host_.search(c);
        } else if constexpr (std::is_same_v<C, WatchCmd>) {
          host_.watch(c.path);
        } else if constexpr (std::is_same_v<C, StopWatchCmd>) {
          host_.stopWatch();
        } else if constexpr (std::is_same_v<C, OpenWebCmd>) {
          auto opened = host_.openWeb(c.url);
          // An empty string in the message means that the address was opened.
          dispatch(OpenedMsg{c.url, opened ? std::string() : opened.error().message});
        } else if constexpr (std::is_same_v<C, CopyCmd>) {
          std::string text = c.text ? *c.text : view_.selectedText(state_);
          if (!text.empty()) host_.copy(text);
        } else if constexpr (std::is_same_v<C, ThemeCmd>) {
          host_.setTheme(c.mode);
        } else if constexpr (std::is_same_v<C, QuitCmd>) {
          host_.quit();
        } else if constexpr (std::is_same_v<C, RememberPlaceCmd>) {
          host_.rememberPlace(c.path, c.line);
        } else {
          // Carried out by the view.
        }
      },
      command);
}

}  // namespace pyx::gui
