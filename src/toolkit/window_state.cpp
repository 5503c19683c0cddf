#include "toolkit/window_state.h"

#include <GL/gl.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <set>

#include "toolkit/draw_context.h"
#include "toolkit/entry.h"
#include "toolkit/image_loader.h"
#include "toolkit/refresh.h"
#include "toolkit/settings.h"
#include "toolkit/state.h"

namespace pyx::toolkit::detail {

namespace {

// Dialogs keep this far from the window's edges and are at least this wide.
constexpr float kDialogMargin = 16;
constexpr float kDialogMinWidth = 320;
// Frames to wait for an entry to take the keyboard before giving up on it.
constexpr int kFocusPatience = 5;

int gFocusWait = 0;

}  // namespace

Size WindowState::size() const {
  int w = 0;
  int h = 0;
  glfwGetWindowSize(window, &w, &h);
  return {static_cast<float>(w) / scale(), static_cast<float>(h) / scale()};
}

// Key and character events, in the order they came. Each key changes at most once a frame for
// ImGui, which tracks keys as up or down once a frame (a press and a release in one frame would
// be lost): the rest waits for the next frame. Events after a key that focused an entry wait
// until ImGui has activated it, so that fast typing after "/" is not lost; Enter and Escape for
// an entry wait until ImGui has taken the characters typed before them.
void WindowState::handleInput() {
  std::set<int> changed;
  bool fedCharacters = false;
  while (!input.empty()) {
    Entry* entry = focusedEntry();
    if (entry && activeEntry() != entry) {
      if (++gFocusWait < kFocusPatience) break;
      entry->unfocus();  // never drawn: give the keys to the window again
      entry = nullptr;
    }
    gFocusWait = 0;
    const InputEvent ev = input.front();
    std::string name;
    if (ev.type == InputEvent::Type::Char) {
      name = charName(ev.codePoint);
    } else if (ev.action == GLFW_PRESS || ev.action == GLFW_REPEAT) {
      name = keyName(ev.key, ev.mods);
    }
    if (entry && (name == "Return" || name == "Escape")) {
      if (fedCharacters) break;
      input.pop_front();
      entry->unfocus();  // ImGui does not see these keys: the entry leaves the field itself
      if (name == "Return") runSoon([entry] { entry->submit(); });
      continue;
    }
    if (ev.type == InputEvent::Type::Key) {
      if (!changed.insert(ev.key).second) break;
      ImGui_ImplGlfw_KeyCallback(window, ev.key, ev.scancode, ev.action, ev.mods);
    } else {
      ImGui_ImplGlfw_CharCallback(window, static_cast<unsigned>(ev.codePoint));
      fedCharacters = true;
    }
    input.pop_front();
    if (entry || name.empty()) continue;
    if (!overlays.empty()) {
      if (name == "Escape") overlays.back()->closing = true;
      continue;
    }
    if (onKey) {
      auto fn = onKey;
      fn(KeyEvent{name, ev.mods});
    }
  }
  if (!input.empty()) requestRedraw();
}

void WindowState::layoutAll() {
  if (content) {
    content->move({0, 0});
    content->resize(size());
  }
}

int WindowState::countClick(int button, Point at, float now) {
  ImGuiIO& io = ImGui::GetIO();
  ClickRun& run = clicks[static_cast<std::size_t>(button)];
  Point d = at - run.at;
  bool near = d.x * d.x + d.y * d.y <= io.MouseDoubleClickMaxDist * io.MouseDoubleClickMaxDist;
  run.count =
      run.count > 0 && near && now - run.time <= io.MouseDoubleClickTime ? run.count + 1 : 1;
  run.time = now;
  run.at = at;
  return run.count;
}

void WindowState::dispatchMouse(Widget& root, Point /*origin*/) {
  ImGuiIO& io = ImGui::GetIO();
  float s = scale();
  Point mouse{io.MousePos.x / s, io.MousePos.y / s};
  auto target = [&]() -> Widget* { return root.hitTest(mouse - root.position()); };
  if (io.MouseWheel != 0 || io.MouseWheelH != 0) {
    ScrollEvent ev{mouse, io.MouseWheelH, io.MouseWheel};
    for (Widget* w = target(); w; w = w->parent()) {
      if (w->scrolled(ev)) break;
    }
  }
  for (int b = 0; b < 3; ++b) {
    if (!io.MouseClicked[b] || captured) continue;
    MouseEvent ev{mouse, static_cast<MouseButton>(b)};
    ev.shift = io.KeyShift;
    ev.clicks = countClick(b, mouse, static_cast<float>(ImGui::GetTime()));
    for (Widget* w = target(); w; w = w->parent()) {
      if (w->mouseDown(ev)) {
        captured = w;
        break;
      }
    }
  }
  Widget* over = target();
  if (over && over->clickable(mouse - over->absolutePosition())) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
}

void WindowState::drawLayer(Widget& root, Point /*origin*/, Size layerSize, bool hovered,
                            std::size_t nextOverlay) {
  if (hovered) dispatchMouse(root, {});
  // Input may have changed the tree; glyphs this needs arrive with the next frame's atlas.
  root.resize(root.size());
  float s = scale();
  ImVec2 pos = ImGui::GetWindowPos();
  Rect clip{{pos.x / s, pos.y / s}, layerSize};
  DrawContext ctx(ImGui::GetWindowDrawList(), fonts.get(), s, clip, root.theme(),
                  settings().variant());
  ImGuiIO& io = ImGui::GetIO();
  std::optional<Point> mouse;
  if (hovered || captured) mouse = Point{io.MousePos.x / s, io.MousePos.y / s};
  ctx.setMouse(mouse, captured);
  // The content's background is the colour the frame was cleared with (frame()).
  ctx.drawChild(root);
  drawOverlays(nextOverlay);
}

void WindowState::drawOverlays(std::size_t index) {
  if (index >= overlays.size()) return;
  Overlay& o = *overlays[index];
  Widget& root = o.widget();
  float s = scale();
  Size win = size();
  Size box;
  Point at;
  Size min = root.minSize();
  if (o.dialog) {
    Size asked = o.dialog->requestedSize();
    box.width = asked.width > 0 ? asked.width : std::max(min.width, kDialogMinWidth);
    box.width = std::min(box.width, win.width - 2 * kDialogMargin);
    box.height = asked.height > 0 ? asked.height : root.heightForWidth(box.width);
    box.height = std::min(box.height, win.height - 2 * kDialogMargin);
    at = {(win.width - box.width) / 2, (win.height - box.height) / 2};
  } else {
    box = {std::max(min.width, o.minWidth), min.height};
    at = o.at;
    // A menu that would leave the window moves back inside it.
    if (at.x + box.width > win.width) at.x = std::max(0.0f, win.width - box.width);
    if (at.y + box.height > win.height) at.y = std::max(0.0f, o.at.y - box.height);
  }
  root.move(at);
  root.resize(box);

  const Theme& theme = root.theme();
  Variant variant = settings().variant();
  auto im = [&](const char* role) {
    Color c = theme.color(role, variant);
    return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
  };
  ImGui::SetNextWindowPos({at.x * s, at.y * s});
  ImGui::SetNextWindowSize({box.width * s, box.height * s});
  if (!o.opened) {
    ImGui::OpenPopup(o.id.c_str());
    o.opened = true;
  }
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, theme.size("inputRadius") * s);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, im(o.dialog ? "overlayBackground" : "menuBackground"));
  ImGui::PushStyleColor(ImGuiCol_Border, im("separator"));
  ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, im("shadow"));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoScrollWithMouse;
  bool open = o.dialog ? ImGui::BeginPopupModal(o.id.c_str(), nullptr, flags)
                       : ImGui::BeginPopup(o.id.c_str(), flags);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  if (!open) {
    o.gone = true;  // ImGui closed it: a click outside the menu
    return;
  }
  if (o.closing || (o.dialog && o.dialog->closing())) {
    ImGui::CloseCurrentPopup();
    o.gone = true;
  }
  drawLayer(root, at, box, ImGui::IsWindowHovered(), index + 1);
  ImGui::EndPopup();
}

void WindowState::closeOverlays() {
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    if (!overlays[i]->gone) continue;
    // Whatever was opened above a closed overlay goes with it.
    std::vector<std::unique_ptr<Overlay>> closed;
    for (std::size_t k = i; k < overlays.size(); ++k) closed.push_back(std::move(overlays[k]));
    overlays.resize(i);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
      Overlay& o = **it;
      if (captured) {
        for (const Widget* w = captured; w; w = w->parent()) {
          if (w == &o.widget()) {
            captured = nullptr;
            break;
          }
        }
      }
      if (o.dialog) o.dialog->notifyClosed();
      if (o.afterClose) o.afterClose();
    }
    requestRedraw();
    return;
  }
}

bool WindowState::rebuildFonts() {
  if (!fonts->needsRebuild()) return false;
  fonts->rebuild();
  ImGui::GetIO().FontDefault = fonts->defaultFont();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  bumpGeneration();
  return true;
}

void WindowState::frame(std::vector<std::uint8_t>* capture, int* width, int* height) {
  ImGui::SetCurrentContext(imgui);
  float xs = 1;
  float ys = 1;
  glfwGetWindowContentScale(window, &xs, &ys);
  if (xs > 0 && xs != fonts->scale()) {
    fonts->setScale(xs);
    bumpGeneration();
  }
  if (ImageLoader* loader = imageLoader()) loader->deliver();
  runPendingRefreshes();
  handleInput();
  runDeferred();
  // Fonts announced before layout (a new document's, or new text sizes) are built first, so
  // that layout measures real glyphs once rather than estimates and then glyphs.
  if (fonts->hasPending()) rebuildFonts();
  layoutAll();
  for (auto& o : overlays) o->widget().minSize();  // measure their text before the build
  if (rebuildFonts()) layoutAll();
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
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  setInFrame(true);

  ImGuiIO& io = ImGui::GetIO();
  float s = scale();
  Point mouse{io.MousePos.x / s, io.MousePos.y / s};
  if (captured) {
    if (io.MouseDown[0] && (mouse.x != lastMouse.x || mouse.y != lastMouse.y)) {
      captured->mouseDrag({mouse, MouseButton::Primary});
    }
    for (int b = 0; b < 3 && captured; ++b) {
      if (io.MouseReleased[b]) {
        Widget* w = captured;
        captured = nullptr;
        w->mouseUp({mouse, static_cast<MouseButton>(b)});
      }
    }
  }
  lastMouse = mouse;

  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::Begin("##pyx", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoNavFocus);
  ImGui::PopStyleVar(3);
  if (content) {
    drawLayer(*content, {}, size(), ImGui::IsWindowHovered(), 0);
  } else {
    drawOverlays(0);
  }
  ImGui::End();

  setInFrame(false);
  ImGui::Render();
  int fbw = 0;
  int fbh = 0;
  glfwGetFramebufferSize(window, &fbw, &fbh);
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
  runDeferred();
  closeOverlays();
  runDeferred();
}

}  // namespace pyx::toolkit::detail
