#include "toolkit/platform/app.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdlib>
#include <future>

#include "toolkit/platform/desktop_variant.h"
#include "toolkit/platform/font_system.h"
#include "toolkit/platform/image_loader.h"
#include "toolkit/platform/window.h"
#include "toolkit/platform/window_icon.h"
#include "toolkit/platform/window_state.h"

namespace pyx::toolkit {

namespace {

// After any event the loop draws this many frames, then sleeps until the next one: enough for
// a pop-up to open and for a new atlas to show.
constexpr int kFramesAfterEvent = 3;
constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 780;
// The texture size fonts are built for before GL can be asked; GL 3 devices and Mesa's
// software renderer allow at least this.
constexpr int kAssumedTextureLimit = 8192;
// Pictures are scaled down to this many pixels on their longer side (or the GL limit, if
// lower); nothing on a screen needs more.
constexpr int kMaxPictureSide = 4096;

// GLFW reports errors to a plain function, without a place of the program's own: the one
// thing of the toolkit kept outside the context. Written and read on the UI thread.
std::string gGlfwError;
bool gRunning = false;  // GLFW is a single instance per process

void recordError(int, const char* description) {
  gGlfwError = description ? description : "unknown error";
}

detail::WindowState& stateOf(GLFWwindow* w) {
  return *static_cast<detail::WindowState*>(glfwGetWindowUserPointer(w));
}

void queue(GLFWwindow* w, detail::InputEvent ev) {
  stateOf(w).input.push_back(ev);
  context().requestRedraw();
}

void installCallbacks(GLFWwindow* w) {
  using Type = detail::InputEvent::Type;
  glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int, int action, int mods) {
    queue(win, {Type::Key, key, action, mods, 0, {}});
  });
  glfwSetCharCallback(w, [](GLFWwindow* win, unsigned int c) {
    queue(win, {Type::Char, 0, 0, 0, c, {}});
  });
  glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int mods) {
    queue(win, {Type::Button, button, action, mods, 0, {}});
  });
  glfwSetScrollCallback(w, [](GLFWwindow* win, double dx, double dy) {
    queue(win, {Type::Scroll, 0, 0, 0, 0, {static_cast<float>(dx), static_cast<float>(dy)}});
  });
  glfwSetCursorPosCallback(w, [](GLFWwindow* win, double x, double y) {
    float s = stateOf(win).scale();
    queue(win, {Type::Move, 0, 0, 0, 0, {static_cast<float>(x) / s, static_cast<float>(y) / s}});
  });
  glfwSetCursorEnterCallback(w, [](GLFWwindow* win, int entered) {
    if (!entered) queue(win, {Type::Leave, 0, 0, 0, 0, {}});
  });
  glfwSetWindowFocusCallback(w, [](GLFWwindow*, int) { context().requestRedraw(); });
  glfwSetWindowSizeCallback(w, [](GLFWwindow*, int, int) { context().requestRedraw(); });
  glfwSetFramebufferSizeCallback(w, [](GLFWwindow*, int, int) { context().requestRedraw(); });
  glfwSetWindowRefreshCallback(w, [](GLFWwindow*) { context().requestRedraw(); });
  glfwSetWindowContentScaleCallback(w,
                                    [](GLFWwindow*, float, float) { context().requestRedraw(); });
  glfwSetWindowCloseCallback(w, [](GLFWwindow* win) {
    stateOf(win).closed = true;
    context().requestRedraw();
  });
}

}  // namespace

App::App(std::string id) : id_(std::move(id)) {
  context_.settings().setSystemVariantSource(detail::readDesktopVariant);
  context_.queue()->setWake([] { glfwPostEmptyEvent(); });
}

sys::Result<std::unique_ptr<App>> App::create(std::string id) {
  if (gRunning) return sys::fail("cannot open the window: an application is already running");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    return sys::fail("cannot open the window: no display (DISPLAY is not set)");
  }
  gGlfwError.clear();
  glfwSetErrorCallback(recordError);
  if (!glfwInit()) {
    std::string why = gGlfwError.empty() ? "the window system cannot start" : gGlfwError;
    return sys::fail("cannot open the window: " + why);
  }
  gRunning = true;
  return std::unique_ptr<App>(new App(std::move(id)));
}

App::~App() {
  context_.queue()->setWake(nullptr);
  if (window_) {
    detail::WindowState& s = window_->state();
    // A bake still running allocates through ImGui, which counts into the context destroyed
    // below; once it is done, what it posted is dropped with the rest.
    s.finishFontBake();
    ImGui::SetCurrentContext(s.imgui);
    glfwMakeContextCurrent(s.window);
    // Widgets first, while their textures can still be freed; then what other threads posted
    // (decoded pictures among it) goes unrun.
    s.overlays.clear();
    s.content.reset();
    context_.setImages(nullptr);
    images_.reset();
    context_.queue()->take();
    s.fonts->releaseTextures();
    s.releaseAtlasTexture();
    context_.setMeasurer(nullptr);
    context_.setClipboard(nullptr);
    context_.unwatchWidgets(s.widgetWatch);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(s.imgui);
    glfwDestroyWindow(s.window);
    window_.reset();
  }
  glfwTerminate();
  gRunning = false;
}

sys::Result<Window*> App::createWindow(std::string title,
                                       const std::function<void(TextMeasurer&)>& beside) {
  if (window_) return window_.get();
  // The fonts are made first, at the screen's scale and a texture limit that any GL 3 device
  // of today meets, so that they are built while the window system makes the window; both
  // are checked against the window once it exists.
  float xs = 1;
  float ys = 1;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &xs, &ys);
  auto fonts = std::make_unique<detail::FontSystem>(kAssumedTextureLimit);
  fonts->setScale(xs);
  // Waited for when it goes out of scope, on every way out of here.
  std::future<void> fontsBuilt = std::async(std::launch::async, [&beside, f = fonts.get()] {
    if (beside) beside(*f);
    if (f->needsRebuild()) f->rebuild();
  });

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  gGlfwError.clear();
  GLFWwindow* w = glfwCreateWindow(kDefaultWidth, kDefaultHeight, title.c_str(), nullptr, nullptr);
  if (!w) {
    return sys::fail("cannot open the window: " +
                     (gGlfwError.empty() ? std::string("no window was made") : gGlfwError));
  }
  detail::setWindowIcon(w);
  glfwMakeContextCurrent(w);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::atoi(version) < 3) {
    glfwDestroyWindow(w);
    return sys::fail("cannot open the window: OpenGL 3 is not available");
  }
  glfwSwapInterval(1);
  GLint maxTexture = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  glfwGetWindowContentScale(w, &xs, &ys);
  fontsBuilt.get();
  fonts->setMaxTextureSize(maxTexture);
  fonts->setScale(xs);

  auto state = std::make_unique<detail::WindowState>();
  state->window = w;
  state->title = std::move(title);
  state->clipboard = std::make_unique<detail::SystemClipboard>(w);
  IMGUI_CHECKVERSION();
  state->imgui = ImGui::CreateContext(fonts->atlas());
  ImGui::SetCurrentContext(state->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.FontDefault = fonts->defaultFont();
  io.IniFilename = nullptr;  // the program writes no files of its own
  io.LogFilename = nullptr;
  if (!ImGui_ImplOpenGL3_Init("#version 130")) {
    ImGui::DestroyContext(state->imgui);
    glfwDestroyWindow(w);
    return sys::fail("cannot open the window: OpenGL 3 is not available");
  }
  state->maxTextureSize = maxTexture;
  state->fonts = std::move(fonts);
  context_.setMeasurer(state->fonts.get());
  context_.setClipboard(state->clipboard.get());
  images_ = std::make_unique<detail::PictureLoader>(
      context_.queue(), std::min(kMaxPictureSide, static_cast<int>(maxTexture)),
      detail::PictureLoader::Graphics{detail::uploadTexture, detail::releaseTexture});
  context_.setImages(images_.get());
  glfwSetWindowUserPointer(w, state.get());
  installCallbacks(w);
  detail::WindowState* raw = state.get();
  state->widgetWatch = context_.watchWidgets([raw](const Widget* gone) {
    if (raw->captured == gone) raw->captured = nullptr;
  });
  window_.reset(new Window(std::move(state)));
  return window_.get();
}

void App::run() {
  while (step(true)) {
  }
}

void App::quit() {
  quit_ = true;
  glfwPostEmptyEvent();
}

bool App::step(bool wait) {
  if (quit_) return false;
  // Work asked for since the last frame (by this thread, or by another one, which also posts
  // an event to wake the wait) is done before sleeping.
  if (wait && framesLeft_ == 0 && !context_.redrawRequested() && context_.queue()->empty()) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
  if (!window_) return !quit_;
  detail::WindowState& s = window_->state();
  if (s.closed) {
    if (s.onClosed) {
      auto fn = s.onClosed;
      fn();
    }
    quit_ = true;
    return false;
  }
  if (context_.takeRedrawRequest() || !context_.queue()->empty()) framesLeft_ = kFramesAfterEvent;
  if (framesLeft_ > 0) {
    s.frame();
    --framesLeft_;
  }
  return !quit_;
}

std::size_t App::imagesLoading() const {
  return images_ ? images_->pending() : 0;
}

}  // namespace pyx::toolkit
