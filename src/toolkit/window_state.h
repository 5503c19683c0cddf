// Internal: everything a window holds, and the drawing of one frame.
#pragma once

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/clipboard.h"
#include "toolkit/dialog.h"
#include "toolkit/font_system.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/widget.h"

namespace pyx::toolkit::detail {

// Input from GLFW's callbacks, queued until the next frame handles it.
struct InputEvent {
  enum class Type : std::uint8_t { Key, Char };
  Type type = Type::Key;
  int key = 0;
  int scancode = 0;
  int action = 0;
  int mods = 0;
  char32_t codePoint = 0;
};

// A pop-up menu or a dialog, drawn in an ImGui pop-up window above the content.
struct Overlay {
  std::unique_ptr<Widget> root;    // the menu's entries, or null for a dialog
  std::unique_ptr<Dialog> dialog;  // the dialog, or null for a menu
  Point at;                        // menus: the requested top-left corner
  float minWidth = 0;
  std::string id;  // ImGui's name for its pop-up
  bool opened = false;
  bool closing = false;              // to close in the next frame
  bool gone = false;                 // closed in ImGui: to remove after this frame
  std::function<void()> afterClose;  // a menu entry's action, run once the menu is gone

  Widget& widget() const { return dialog ? dialog->root() : *root; }
};

struct WindowState {
  GLFWwindow* window = nullptr;
  ImGuiContext* imgui = nullptr;
  std::unique_ptr<FontSystem> fonts;
  std::string title;
  std::unique_ptr<Widget> content;
  std::function<void()> onClosed;
  std::function<void(const KeyEvent&)> onKey;
  Clipboard clipboard;
  std::vector<std::unique_ptr<Overlay>> overlays;
  std::deque<InputEvent> input;
  Widget* captured = nullptr;  // holds the mouse between press and release
  Point lastMouse;
  struct ClickRun {
    int count = 0;
    float time = 0;
    Point at;
  };
  std::array<ClickRun, 3> clicks{};
  bool shown = false;
  bool closed = false;
  int maxTextureSize = 2048;
  int minLimit[2] = {-1, -1};  // the window's minimum size last given to GLFW, in pixels
  int overlayCounter = 0;
  std::function<void()> requestQuit;

  // Device-independent size of the window.
  Size size() const;
  float scale() const { return fonts ? fonts->scale() : 1; }

  // One frame: input, layout, drawing, and the picture of it when `capture` is given.
  void frame(std::vector<std::uint8_t>* capture = nullptr, int* width = nullptr,
             int* height = nullptr);

 private:
  void handleInput();
  // Builds the font atlas again when text needs glyphs it lacks; true when it did.
  bool rebuildFonts();
  void layoutAll();
  void drawLayer(Widget& root, Point origin, Size size, bool hovered, std::size_t nextOverlay);
  void drawOverlays(std::size_t index);
  void dispatchMouse(Widget& root, Point origin);
  // The presses so far of a run of quick clicks at one place, this one included.
  int countClick(int button, Point at, float now);
  void closeOverlays();
};

}  // namespace pyx::toolkit::detail
