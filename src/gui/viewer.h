// The window viewer: its state (state.h), the update that changes it (update.h), the view that
// shows it (view.h) and a host that does what reaches outside the widgets (host.h), on the
// rails of the terminal viewer. Every message, from the widgets, the keys or other threads, goes
// through dispatch(): update() changes the state and returns commands, the view shows the new
// state, and the commands run, the view's by the view and the rest by the host. A message sent
// while another is handled waits its turn, so update() always sees one message at a time.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "gui/host.h"
#include "gui/messages.h"
#include "gui/options.h"
#include "gui/state.h"
#include "gui/view.h"
#include "sys/error.h"

namespace pyx::gui {

class Viewer {
 public:
  // The host must outlive the viewer.
  Viewer(Options opts, Host& host);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // UI thread.
  void dispatch(const Msg& msg);
  // What other threads send messages with: they reach dispatch() on the UI thread, through
  // the toolkit's queue, while the viewer lives.
  using Mailbox = std::function<void(Msg)>;
  Mailbox mailbox();

  const ViewerState& state() const { return state_; }
  View& view() { return view_; }

 private:
  void run(const Command& command);

  ViewerState state_;
  Host& host_;
  View view_;
  std::deque<Msg> waiting_;
  bool busy_ = false;
  std::string title_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pyx::gui
