// The one window of an application: title, size, content widget, key handler, pop-up menus,
// dialogs, the clipboard and pictures of what it shows. Made by App::createWindow().
//
// Keys: each key press reaches the entry with the keyboard if there is one and it takes the
// key, else the open menu or dialog (Escape closes it; the others are dropped), else the key
// handler set here. Mouse: clicks, drags and the wheel go to the widgets under the mouse (see
// Widget); a press beside an open menu closes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/error.h"
#include "toolkit/clipboard.h"
#include "toolkit/dialog.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"
#include "toolkit/menu.h"
#include "toolkit/popup_host.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class App;

namespace detail {
struct WindowState;
}

class Window final : public PopupHost {
 public:
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& title() const;
  void setTitle(std::string title);
  // In device-independent units.
  Size size() const;
  void resize(Size size);
  void centerOnScreen();
  float scale() const;

  Widget* content() const;
  // The content's pop-ups open in this window.
  void setContent(std::unique_ptr<Widget> content);

  void show();
  bool shown() const;
  // Closes the window: the close callback runs and the event loop ends.
  void close();
  void setOnClosed(std::function<void()> fn);
  // Receives the keys that no entry or dialog takes.
  void setOnKey(std::function<void(const KeyEvent&)> fn);

  Clipboard& clipboard();

  void showPopupMenu(std::vector<MenuItem> items, Point at, float minWidth = 0) override;
  bool popupMenuOpen() const;
  Dialog& showDialog(std::unique_ptr<Dialog> dialog) override;
  void showInformation(std::string title, std::string message);
  bool dialogOpen() const;
  // Closes every menu and dialog (at the next frame).
  void dismissOverlays();

  // Draws the current frame and writes it to a PNG file.
  sys::Result<void> capturePNG(const std::string& path);

 private:
  friend class App;
  explicit Window(std::unique_ptr<detail::WindowState> state);
  detail::WindowState& state() { return *state_; }

  std::unique_ptr<detail::WindowState> state_;
};

}  // namespace pyx::toolkit
