#include "toolkit/app.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>

#include "toolkit/font_system.h"
#include "toolkit/image_loader.h"
#include "toolkit/state.h"
#include "toolkit/window.h"
#include "toolkit/window_icon.h"
#include "toolkit/window_state.h"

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

App* gCurrent = nullptr;
std::string gGlfwError;
std::atomic<bool> gQuit{false};

void recordError(int, const char* description) {
  gGlfwError = description ? description : "unknown error";
}

void wake() {
  glfwPostEmptyEvent();
}

detail::WindowState& stateOf(GLFWwindow* w) {
  return *static_cast<detail::WindowState*>(glfwGetWindowUserPointer(w));
}

void installCallbacks(GLFWwindow* w) {
  glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int scancode, int action, int mods) {
    stateOf(win).input.push_back({detail::InputEvent::Type::Key, key, scancode, action, mods, 0});
    detail::requestRedraw();
  });
  glfwSetCharCallback(w, [](GLFWwindow* win, unsigned int c) {
    stateOf(win).input.push_back({detail::InputEvent::Type::Char, 0, 0, 0, 0, c});
    detail::requestRedraw();
  });
  glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int mods) {
    ImGui_ImplGlfw_MouseButtonCallback(win, button, action, mods);
    detail::requestRedraw();
  });
  glfwSetScrollCallback(w, [](GLFWwindow* win, double dx, double dy) {
    ImGui_ImplGlfw_ScrollCallback(win, dx, dy);
    detail::requestRedraw();
  });
  glfwSetCursorPosCallback(w, [](GLFWwindow*, double, double) { detail::requestRedraw(); });
  glfwSetCursorEnterCallback(w, [](GLFWwindow* win, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(win, entered);
    detail::requestRedraw();
  });
  glfwSetWindowFocusCallback(w, [](GLFWwindow* win, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(win, focused);
    detail::requestRedraw();
  });
  glfwSetWindowSizeCallback(w, [](GLFWwindow*, int, int) { detail::requestRedraw(); });
  glfwSetFramebufferSizeCallback(w, [](GLFWwindow*, int, int) { detail::requestRedraw(); });
  glfwSetWindowRefreshCallback(w, [](GLFWwindow*) { detail::requestRedraw(); });
  glfwSetWindowContentScaleCallback(w, [](GLFWwindow*, float, float) { detail::requestRedraw(); });
  glfwSetWindowCloseCallback(w, [](GLFWwindow* win) {
    stateOf(win).closed = true;
    detail::requestRedraw();
  });
}

}  // namespace

App::App(std::string id) : id_(std::move(id)) {}

sys::Result<std::unique_ptr<App>> App::create(std::string id) {
  if (gCurrent) return sys::fail("cannot open the window: an application is already running");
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
  std::unique_ptr<App> app(new App(std::move(id)));
  gCurrent = app.get();
  gQuit = false;
  detail::setWakeFunction(wake);
  return app;
}

App::~App() {
  if (window_) {
    detail::WindowState& s = window_->state();
    ImGui::SetCurrentContext(s.imgui);
    glfwMakeContextCurrent(s.window);
    // Widgets first, while their textures can still be freed.
    s.overlays.clear();
    s.content.reset();
    detail::setImageLoader(nullptr);
    imageLoader_.reset();
    s.fonts->releaseTextures();
    detail::setTextMeasurer(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(s.imgui);
    detail::setGraphicsAlive(false);
    detail::setWidgetObserver(nullptr);
    glfwDestroyWindow(s.window);
    window_.reset();
  }
  detail::setWakeFunction(nullptr);
  glfwTerminate();
  gCurrent = nullptr;
}

App* App::current() {
  return gCurrent;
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
  state->clipboard = Clipboard(w);
  IMGUI_CHECKVERSION();
  state->imgui = ImGui::CreateContext(fonts->atlas());
  ImGui::SetCurrentContext(state->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.FontDefault = fonts->defaultFont();
  io.IniFilename = nullptr;  // the program writes no files of its own
  io.LogFilename = nullptr;
  io.ConfigInputTextCursorBlink = false;  // a blinking cursor would keep the loop awake
  if (!ImGui_ImplGlfw_InitForOpenGL(w, false) || !ImGui_ImplOpenGL3_Init("#version 130")) {
    ImGui::DestroyContext(state->imgui);
    glfwDestroyWindow(w);
    return sys::fail("cannot open the window: OpenGL 3 is not available");
  }
  state->maxTextureSize = maxTexture;
  state->fonts = std::move(fonts);
  detail::setGraphicsAlive(true);
  detail::setTextMeasurer(state->fonts.get());
  imageLoader_ = std::make_unique<detail::ImageLoader>(detail::requestRedrawAndWake, maxTexture);
  detail::setImageLoader(imageLoader_.get());
  glfwSetWindowUserPointer(w, state.get());
  installCallbacks(w);
  detail::WindowState* raw = state.get();
  detail::setWidgetObserver([raw](const Widget* gone) {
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
  gQuit = true;
  if (gCurrent) glfwPostEmptyEvent();
}

bool App::quitting() const {
  return gQuit;
}

bool App::step(bool wait) {
  if (gQuit) return false;
  // Work asked for since the last frame (by this thread, or by another one, which also posts
  // an event to wake the wait) is done before sleeping.
  if (wait && framesLeft_ == 0 && !detail::redrawRequested()) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
  if (!window_) return !gQuit;
  detail::WindowState& s = window_->state();
  if (s.closed) {
    if (s.onClosed) {
      auto fn = s.onClosed;
      fn();
    }
    gQuit = true;
    return false;
  }
  if (detail::takeRedrawRequest()) framesLeft_ = kFramesAfterEvent;
  if (framesLeft_ > 0) {
    s.frame();
    --framesLeft_;
  }
  return !gQuit;
}

std::size_t App::imagesLoading() const {
  return imageLoader_ ? imageLoader_->pending() : 0;
}

}  // namespace pyx::toolkit
