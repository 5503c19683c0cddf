#include "toolkit/platform/window_state.h"

#include <GL/gl.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>

#include "toolkit/context.h"
#include "toolkit/draw_context.h"
#include "toolkit/entry.h"
#include "toolkit/memory.h"
#include "toolkit/platform/imgui_painter.h"
#include "toolkit/platform/keys.h"
#include "toolkit/settings.h"

namespace pyx::toolkit::detail {

namespace {

// Dialogs keep this far from the window's edges and are at least this wide.
constexpr float kDialogMargin = 16;
constexpr float kDialogMinWidth = 320;
// Layout and the making of what came into view take turns at most this often a frame: what
// is made can change heights and so what is in view.
constexpr int kPrepareRounds = 6;
// Presses count as one run of clicks (a double or triple click) this close in time and place.
constexpr double kClickTime = 0.30;
constexpr float kClickDistance = 6;

}  // namespace

WindowState::~WindowState() {
  finishFontBake();
  if (hand) glfwDestroyCursor(hand);
}

void WindowState::finishFontBake() {
  if (fontBaker.joinable()) fontBaker.join();
}

Size WindowState::size() const {
  int w = 0;
  int h = 0;
  glfwGetWindowSize(window, &w, &h);
  return {static_cast<float>(w) / scale(), static_cast<float>(h) / scale()};
}

void WindowState::handleInput() {
  while (!input.empty()) {
    InputEvent ev = input.front();
    input.pop_front();
    switch (ev.type) {
      case InputEvent::Type::Key:
        if (ev.action == GLFW_PRESS || ev.action == GLFW_REPEAT) {
          if (std::string name = keyName(ev.key, ev.mods); !name.empty()) {
            key({name, (ev.mods & GLFW_MOD_SHIFT) != 0});
          }
        }
        break;
      case InputEvent::Type::Char:
        if (std::string name = charName(ev.codePoint); !name.empty()) key({name, false});
        break;
      case InputEvent::Type::Button:
        if (ev.action == GLFW_PRESS) {
          press(ev.key, ev.mods);
        } else {
          release(ev.key);
        }
        break;
      case InputEvent::Type::Move:
        move(ev.at);
        break;
      case InputEvent::Type::Scroll:
        scroll(ev.at);
        break;
      case InputEvent::Type::Leave:
        mouse.reset();
        break;
    }
  }
}

void WindowState::key(const KeyEvent& event) {
  if (Entry* entry = context().focusedEntry(); entry && entry->key(event)) return;
  if (!overlays.empty()) {
    if (event.name == "Escape") overlays.back()->closing = true;
    return;
  }
  if (onKey) {
    auto fn = onKey;
    fn(event);
  }
}

Widget* WindowState::target(Point at, bool* blocked) const {
  *blocked = false;
  if (!overlays.empty()) {
    const Overlay& top = *overlays.back();
    if (top.box.contains(at)) {
      Widget& root = top.widget();
      return root.hitTest(at - root.position());
    }
    *blocked = true;  // a dialog takes everything; a click beside a menu closes it
    return nullptr;
  }
  if (!content) return nullptr;
  return content->hitTest(at - content->position());
}

int WindowState::countClick(int button, Point at, double now) {
  ClickRun& run = clicks[static_cast<std::size_t>(std::clamp(button, 0, 2))];
  Point d = at - run.at;
  bool near = d.x * d.x + d.y * d.y <= kClickDistance * kClickDistance;
  run.count = run.count > 0 && near && now - run.time <= kClickTime ? run.count + 1 : 1;
  run.time = now;
  run.at = at;
  return run.count;
}

void WindowState::press(int button, int mods) {
  if (!mouse || captured || button > 2) return;
  bool blocked = false;
  Widget* hit = target(*mouse, &blocked);
  if (blocked && overlays.back()->root) {
    overlays.back()->closing = true;  // a press beside a menu closes it, and does nothing else
    return;
  }
  MouseEvent ev{*mouse, static_cast<MouseButton>(button)};
  ev.shift = (mods & GLFW_MOD_SHIFT) != 0;
  ev.clicks = countClick(button, *mouse, glfwGetTime());
  for (Widget* w = hit; w; w = w->parent()) {
    if (w->mouseDown(ev)) {
      captured = w;
      return;
    }
  }
}

void WindowState::release(int button) {
  if (!captured || button > 2) return;
  Widget* w = captured;
  captured = nullptr;
  w->mouseUp({mouse.value_or(Point{}), static_cast<MouseButton>(button)});
}

void WindowState::move(Point at) {
  mouse = at;
  if (captured) captured->mouseDrag({at, MouseButton::Primary});
  context().requestRedraw();  // hover looks follow the mouse
}

void WindowState::scroll(Point notches) {
  if (!mouse) return;
  bool blocked = false;
  ScrollEvent ev{*mouse, notches.x, notches.y};
  for (Widget* w = target(*mouse, &blocked); w; w = w->parent()) {
    if (w->scrolled(ev)) break;
  }
}

void WindowState::layoutAll() {
  Size win = size();
  if (content) {
    content->move({0, 0});
    content->resize(win);
  }
  for (auto& o : overlays) {
    Widget& root = o->widget();
    Size min = root.minSize();
    Size box;
    Point at;
    if (o->dialog) {
      Size asked = o->dialog->requestedSize();
      box.width = asked.width > 0 ? asked.width : std::max(min.width, kDialogMinWidth);
      box.width = std::min(box.width, win.width - 2 * kDialogMargin);
      box.height = asked.height > 0 ? asked.height : root.heightForWidth(box.width);
      box.height = std::min(box.height, win.height - 2 * kDialogMargin);
      at = {(win.width - box.width) / 2, (win.height - box.height) / 2};
    } else {
      box = {std::max(min.width, o->minWidth), min.height};
      at = o->at;
      // A menu that would leave the window moves back inside it.
      if (at.x + box.width > win.width) at.x = std::max(0.0f, win.width - box.width);
      if (at.y + box.height > win.height) at.y = std::max(0.0f, o->at.y - box.height);
    }
    root.move(at);
    root.resize(box);
    o->box = {at, box};
  }
}

void WindowState::prepareAll() {
  if (content) content->prepareView({{}, content->size()});
  for (auto& o : overlays) o->widget().prepareView({{}, o->box.size});
}

bool WindowState::layoutPending() const {
  if (content && content->layoutPending()) return true;
  return std::any_of(overlays.begin(), overlays.end(),
                     [](const auto& o) { return o->widget().layoutPending(); });
}

void WindowState::drawLayer(ImDrawList& list, const Widget& root, bool hovered) {
  float s = scale();
  ImGuiPainter painter(list, *fonts);
  Size win = size();
  DrawContext ctx(&painter, s, {{}, win}, root.theme(), settings().variant());
  std::optional<Point> at;
  if (hovered || captured) at = mouse;
  ctx.setMouse(at, captured);
  ctx.drawChild(root);
}

void WindowState::drawAll() {
  ImDrawList& background = *ImGui::GetBackgroundDrawList();
  ImDrawList& foreground = *ImGui::GetForegroundDrawList();
  if (content) drawLayer(background, *content, overlays.empty() && mouse.has_value());
  float s = scale();
  Size win = size();
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    const Overlay& o = *overlays[i];
    const Theme& theme = o.widget().theme();
    Variant variant = settings().variant();
    ImGuiPainter painter(foreground, *fonts);
    DrawContext frame(&painter, s, {{}, win}, theme, variant);
    if (o.dialog) frame.fillRect({{}, win}, theme.color("shadow", variant));
    float radius = theme.size("inputRadius");
    frame.fillRect(o.box, theme.color(o.dialog ? "overlayBackground" : "menuBackground", variant),
                   radius);
    frame.strokeRect(o.box, theme.color("separator", variant), 1, radius);
    bool top = i + 1 == overlays.size();
    drawLayer(foreground, o.widget(), top && mouse && o.box.contains(*mouse));
  }
  // A pointing hand over what can be clicked.
  bool clickable = false;
  bool blocked = false;
  if (mouse) {
    if (Widget* over = target(*mouse, &blocked)) {
      clickable = over->clickable(*mouse - over->absolutePosition());
    }
  }
  if (clickable != handShown) {
    if (!hand) hand = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    glfwSetCursor(window, clickable ? hand : nullptr);
    handShown = clickable;
  }
}

void WindowState::closeOverlays() {
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    if (!overlays[i]->closing && !(overlays[i]->dialog && overlays[i]->dialog->closing())) continue;
    // Whatever was opened above a closed overlay goes with it.
    std::vector<std::unique_ptr<Overlay>> closed;
    for (std::size_t k = i; k < overlays.size(); ++k) closed.push_back(std::move(overlays[k]));
    overlays.resize(i);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
      Overlay& o = **it;
      for (const Widget* w = captured; w; w = w->parent()) {
        if (w == &o.widget()) {
          captured = nullptr;
          break;
        }
      }
      if (o.dialog) o.dialog->notifyClosed();
      if (o.afterClose) o.afterClose();
    }
    context().requestRedraw();
    return;
  }
}

bool WindowState::rebuildFonts() {
  if (!fonts->needsRebuild() || fontsBaking) return false;
  if (!deviceReady || fontsAtOnce) {
    fonts->rebuild();
    takeFonts();
    return true;
  }
  finishFontBake();
  fontsBaking = true;
  std::shared_ptr<FontSystem::AtlasBuild> build = fonts->planBuild();
  fontBaker = std::thread([this, build, queue = context().queue()] {
    FontSystem::bake(*build);
    queue->post([this, build] {
      fontsBaking = false;
      // Asked for again meanwhile (a second zoom step): that comes in the next build.
      fonts->adopt(build);
      takeFonts();
    });
  });
  return false;
}

void WindowState::takeFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts = fonts->atlas();
  io.FontDefault = fonts->defaultFont();
  // Before the backend's first frame there is no texture yet: that frame uploads this build.
  if (deviceReady) {
    uploadAtlas();
    releaseAtlasPixels();
  }
  context().bumpGeneration();
}

// The atlas holds coverage only, one byte a pixel; ImGui's backend would upload it as RGBA,
// four times the memory on both sides of GL (and software GL keeps its own copy). One red
// channel read back as white with that coverage as alpha draws the same.
void WindowState::uploadAtlas() {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  fonts->atlas()->GetTexDataAsAlpha8(&pixels, &width, &height);
  releaseAtlasTexture();
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  atlasTexture = texture;
  fonts->atlas()->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)));
}

void WindowState::releaseAtlasTexture() {
  if (atlasTexture == 0) return;
  glDeleteTextures(1, &atlasTexture);
  atlasTexture = 0;
}

void WindowState::releaseAtlasPixels() {
  // Uploaded: the atlas's pixels on this side are no longer needed (the next build makes them
  // anew), nor what the build left free.
  fonts->atlas()->ClearTexData();
  toolkit::releaseFreeMemory();
}

void WindowState::frame(std::vector<std::uint8_t>* capture, int* width, int* height) {
  fontsAtOnce = capture != nullptr;
  Context& ctx = context();
  ImGui::SetCurrentContext(imgui);
  float xs = 1;
  float ys = 1;
  glfwGetWindowContentScale(window, &xs, &ys);
  if (xs > 0 && xs != fonts->scale()) {
    fonts->setScale(xs);
    ctx.bumpGeneration();
  }
  // Posted work, then input; callbacks of input that would change the tree under the input's
  // feet wait until the input is through.
  ctx.runPosted();
  ctx.setInFrame(true);
  handleInput();
  ctx.setInFrame(false);
  ctx.runDeferred();

  // Fonts announced before layout (a new document's, or new text sizes) are built first, so
  // that layout measures real glyphs once rather than estimates and then glyphs.
  if (fonts->hasPending()) rebuildFonts();
  for (int pass = 0; pass < 2; ++pass) {
    for (int round = 0; round < kPrepareRounds; ++round) {
      layoutAll();
      prepareAll();
      if (!layoutPending()) break;
    }
    if (!rebuildFonts()) break;
  }
  if (content) {
    // The window cannot be made smaller than its content; told to X only when it changes.
    Size min = content->minSize();
    float s = scale();
    int w = static_cast<int>(min.width * s);
    int h = static_cast<int>(min.height * s);
    if (w != minLimit[0] || h != minLimit[1]) {
      glfwSetWindowSizeLimits(window, w, h, GLFW_DONT_CARE, GLFW_DONT_CARE);
      minLimit[0] = w;
      minLimit[1] = h;
    }
  }

  int fbw = 0;
  int fbh = 0;
  glfwGetFramebufferSize(window, &fbw, &fbh);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {static_cast<float>(fbw), static_cast<float>(fbh)};
  io.DisplayFramebufferScale = {1, 1};
  double now = glfwGetTime();
  io.DeltaTime = lastFrame > 0 ? static_cast<float>(std::max(1e-4, now - lastFrame)) : 1.0f / 60;
  lastFrame = now;
  ImGui_ImplOpenGL3_NewFrame();  // makes its objects and uploads the atlas the first time
  if (!deviceReady) {
    deviceReady = true;
    // The backend has no way to be told not to upload its own RGBA copy: it goes at once.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    uploadAtlas();
    releaseAtlasPixels();
  }
  ImGui::NewFrame();
  drawAll();
  ImGui::Render();
  glViewport(0, 0, fbw, fbh);
  Color bg = content ? content->color("background") : themeColor("background");
  glClearColor(bg.r / 255.f, bg.g / 255.f, bg.b / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (capture) {
    capture->resize(static_cast<std::size_t>(fbw) * fbh * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, fbw, fbh, GL_RGBA, GL_UNSIGNED_BYTE, capture->data());
    *width = fbw;
    *height = fbh;
  }
  glfwSwapBuffers(window);
  closeOverlays();
  ctx.runDeferred();
  ctx.runAfterFrame();
}

}  // namespace pyx::toolkit::detail
