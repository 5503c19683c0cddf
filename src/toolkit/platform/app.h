// The application: GLFW, the toolkit's context, one window and the event loop. The loop sleeps
// in glfwWaitEvents and uses no CPU while nothing happens; after an event (input, a resize,
// work posted from another thread) it draws a few frames and sleeps again.
//
//   auto app = toolkit::App::create("org.example.pyx");       // fails without a display
//   auto win = (*app)->createWindow("pyx");                   // hidden until shown
//   (*win)->setContent(std::move(tree));
//   (*win)->show();
//   (*app)->run();                                            // until quit() or closing
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "sys/error.h"
#include "toolkit/context.h"
#include "toolkit/settings.h"

namespace pyx::toolkit {

class Window;
class TextMeasurer;

namespace detail {
class PictureLoader;
}

class App {
 public:
  // Initialises the window system. The error reads "cannot open the window: no display
  // (DISPLAY is not set)" or carries GLFW's own description.
  static sys::Result<std::unique_ptr<App>> create(std::string id);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& id() const { return id_; }
  Context& context() { return context_; }
  Settings& settings() { return context_.settings(); }

  // The application's one window, hidden until shown; fails when the window or its OpenGL
  // context cannot be made. Making a window takes the window system a while, so `beside` runs
  // on a thread of its own meanwhile, given the window's fonts: the text it announces to them
  // (TextMeasurer::prepare) is built into their atlas on that thread too, before the window
  // is returned.
  sys::Result<Window*> createWindow(std::string title,
                                    const std::function<void(TextMeasurer&)>& beside = {});
  Window* window() const { return window_.get(); }

  // Runs the event loop until quit() or until the window is closed.
  void run();
  // Ends run() after the current turn. Any thread.
  void quit();
  bool quitting() const { return quit_; }

  // One turn of the loop: waits for an event first when `wait`, handles what is pending and
  // draws a frame. False once the application is quitting.
  bool step(bool wait);
  // Picture files still being decoded.
  std::size_t imagesLoading() const;

 private:
  explicit App(std::string id);

  std::string id_;
  Context context_;
  std::unique_ptr<detail::PictureLoader> images_;
  std::unique_ptr<Window> window_;
  int framesLeft_ = 0;
  std::atomic<bool> quit_{false};
};

}  // namespace pyx::toolkit
