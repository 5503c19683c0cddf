/*
 * Forwards the window's public calls to GLFW and to the state that each frame reads. Menus and
 * dialogs share one overlay stack whose last entry is on top. Closing one only marks it; the frame
 * takes it off the stack after drawing. Capturing a picture runs whole frames on the spot, so
 * queued input and posted work are handled during that call too.
 */
#include "toolkit/platform/window.h"

#include <stb_image_write.h>

#include <algorithm>

#include "toolkit/context.h"
#include "toolkit/menu_widgets.h"
#include "toolkit/platform/window_state.h"

namespace pyx::toolkit {

Window::Window(std::unique_ptr<detail::WindowState> state) : state_(std::move(state)) {}

Window::~Window() = default;

const std::string& Window::title() const {
  return state_->title;
}

void Window::setTitle(std::string title) {
  state_->title = std::move(title);
  glfwSetWindowTitle(state_->window, state_->title.c_str());
}

Size Window::size() const {
  return state_->size();
}

void Window::resize(Size size) {
  // GLFW gets the size times the scale, fractions cut off: 800 x 600 at scale 1.5 becomes 1200 x
  // 900.
  float s = state_->scale();
  glfwSetWindowSize(state_->window, static_cast<int>(size.width * s),
                    static_cast<int>(size.height * s));
  context().requestRedraw();
}

void Window::centerOnScreen() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return;
  int w = 0;
  int h = 0;
  glfwGetWindowSize(state_->window, &w, &h);
  // A window larger than the screen starts at 0 instead of a negative position: 2000 wide on 1920
  // would give -40.
  glfwSetWindowPos(state_->window, std::max(0, (mode->width - w) / 2),
                   std::max(0, (mode->height - h) / 2));
}

float Window::scale() const {
  return state_->scale();
}

Widget* Window::content() const {
  return state_->content.get();
}

void Window::setContent(std::unique_ptr<Widget> content) {
  // The widget holding the mouse may belong to the old content, so it is let go before that
  // content is destroyed; otherwise the next drag or release would reach a dead widget.
  state_->captured = nullptr;
  state_->content = std::move(content);
  if (state_->content) state_->content->setPopupHost(this);
  context().requestRedraw();
}

void Window::show() {
  glfwShowWindow(state_->window);
  state_->shown = true;
  context().requestRedraw();
}

bool Window::shown() const {
  return state_->shown;
}

void Window::close() {
  state_->closed = true;
  glfwSetWindowShouldClose(state_->window, GLFW_TRUE);
  context().requestRedraw();
}

void Window::setOnClosed(std::function<void()> fn) {
  state_->onClosed = std::move(fn);
}

void Window::setOnKey(std::function<void(const KeyEvent&)> fn) {
  state_->onKey = std::move(fn);
}

Clipboard& Window::clipboard() {
  return *state_->clipboard;
}

void Window::showPopupMenu(std::vector<MenuItem> items, Point at, float minWidth) {
  auto overlay = std::make_unique<detail::Overlay>();
  detail::Overlay* o = overlay.get();
  auto actions = std::make_shared<std::vector<std::function<void()>>>();
  for (const MenuItem& item : items) actions->push_back(item.action);
  // The raw pointer stays good when the overlay is moved into the stack, since only its owner
  // moves. The chosen action is parked, not run: closeOverlays() calls it once the menu is off the
  // stack, so it can open a new menu or dialog.
  overlay->root = detail::menuWidget(items, [o, actions](std::size_t i) {
    o->closing = true;
    o->afterClose = (*actions)[i];
  });
  overlay->root->setPopupHost(this);
  overlay->at = at;
  overlay->minWidth = minWidth;
  state_->overlays.push_back(std::move(overlay));
  context().requestRedraw();
}

bool Window::popupMenuOpen() const {
  // An overlay without a dialog is a menu; one marked as closing still counts until the frame
  // removes it.
  return std::any_of(state_->overlays.begin(), state_->overlays.end(),
                     [](const auto& o) { return !o->dialog; });
}

Dialog& Window::showDialog(std::unique_ptr<Dialog> dialog) {
  auto overlay = std::make_unique<detail::Overlay>();
  overlay->dialog = std::move(dialog);
  overlay->dialog->root().setPopupHost(this);
  // Refers to the dialog itself, so it outlives the move below but not the overlay's removal after
  // closing.
  Dialog& ref = *overlay->dialog;
  state_->overlays.push_back(std::move(overlay));
  context().requestRedraw();
  return ref;
}

void Window::showInformation(std::string title, std::string message) {
  showDialog(informationDialog(std::move(title), std::move(message)));
}

bool Window::dialogOpen() const {
  return std::any_of(state_->overlays.begin(), state_->overlays.end(),
                     [](const auto& o) { return o->dialog != nullptr; });
}

void Window::dismissOverlays() {
  // With all of them marked, closeOverlays() removes the whole stack in one go and runs the
  // callbacks from the top down.
  for (auto& o : state_->overlays) o->closing = true;
  context().requestRedraw();
}

sys::Result<void> Window::capturePNG(const std::string& path) {
  // Pop-ups appear a frame after they are opened, and new text may need the atlas built
  // again: draw a few frames and keep the last.
  constexpr int kSettleFrames = 3;
  for (int i = 0; i < kSettleFrames; ++i) state_->frame();
  std::vector<std::uint8_t> pixels;
  int w = 0;
  int h = 0;
  // Only this fourth frame gets a buffer, filled before the buffers are swapped.
  state_->frame(&pixels, &w, &h);
  if (w <= 0 || h <= 0) return sys::fail("capture " + path + ": the window has no pixels");
  // OpenGL's rows run bottom to top; PNG's top to bottom. The picture is opaque.
  std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < h; ++y) {
    // With h = 3, row 0 is copied from row 2 and row 1 from itself.
    std::copy_n(&pixels[static_cast<std::size_t>(h - 1 - y) * stride], stride,
                &flipped[static_cast<std::size_t>(y) * stride]);
  }
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(stride))) {
    return sys::fail("capture " + path + ": cannot write the file");
  }
  return {};
}

}  // namespace pyx::toolkit
