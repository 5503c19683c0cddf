// A modal dialog over a window: a title, a content widget, and a dismiss button at the bottom
// right. Escape dismisses it too. Window::showDialog() shows it and keeps it until it is
// dismissed or hidden; resize() sets its size (otherwise it takes its minimum size).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class Window;

namespace detail {
struct WindowState;
}

class Dialog {
 public:
  Dialog(std::string title, std::string dismissLabel, std::unique_ptr<Widget> content);
  ~Dialog();

  const std::string& title() const { return title_; }
  Widget& root() const { return *root_; }
  Widget& content() const { return *content_; }

  // A size of 0 x 0 (the default) means the dialog's minimum size.
  void resize(Size size) { size_ = size; }
  Size requestedSize() const { return size_; }
  void setOnClosed(std::function<void()> fn) { onClosed_ = std::move(fn); }
  // Closes the dialog at the next frame; the close callback runs once it is gone.
  void hide() { closing_ = true; }
  bool closing() const { return closing_; }

 private:
  friend struct detail::WindowState;
  void notifyClosed();

  std::string title_;
  std::unique_ptr<Widget> root_;
  Widget* content_ = nullptr;
  Size size_;
  std::function<void()> onClosed_;
  bool closing_ = false;
};

// A dialog with a title, a wrapped message and an "OK" button.
std::unique_ptr<Dialog> informationDialog(std::string title, std::string message);

}  // namespace pyx::toolkit
