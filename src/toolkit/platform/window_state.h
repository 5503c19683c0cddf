// Internal: everything a window holds, and one frame of it. A frame runs in phases: the work
// other threads posted, then the input that came (keys to the entry with the keyboard, the open
// menu or dialog, or the window's key handler; the mouse to the widget under it or the one
// that holds it), then layout and the making of what came into view (repeated until nothing is
// left to lay out), then drawing, which changes nothing.
#pragma once

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/dialog.h"
#include "toolkit/events.h"
#include "toolkit/menu.h"
#include "toolkit/platform/clipboard.h"
#include "toolkit/platform/font_system.h"
#include "toolkit/widget.h"

namespace pyx::toolkit::detail {

// Input from GLFW's callbacks, queued until the next frame handles it, in order.
struct InputEvent {
  enum class Type : std::uint8_t { Key, Char, Button, Move, Scroll, Leave };
  Type type = Type::Key;
  int key = 0;  // GLFW key, or mouse button
  int action = 0;
  int mods = 0;
  char32_t codePoint = 0;
  Point at;  // Move: where, in device-independent units; Scroll: the notches
};

// A pop-up menu or a dialog, drawn above the content.
struct Overlay {
  std::unique_ptr<Widget> root;    // the menu's entries, or null for a dialog
  std::unique_ptr<Dialog> dialog;  // the dialog, or null for a menu
  Point at;                        // menus: the requested top-left corner
  float minWidth = 0;
  Rect box;                          // where it was laid out
  bool closing = false;              // to close after this frame
  std::function<void()> afterClose;  // a menu entry's action, run once the menu is gone

  Widget& widget() const { return dialog ? dialog->root() : *root; }
};

struct WindowState {
  GLFWwindow* window = nullptr;
  ImGuiContext* imgui = nullptr;
  std::unique_ptr<FontSystem> fonts;
  std::unique_ptr<SystemClipboard> clipboard;
  std::string title;
  std::unique_ptr<Widget> content;
  std::function<void()> onClosed;
  std::function<void(const KeyEvent&)> onKey;
  std::vector<std::unique_ptr<Overlay>> overlays;
  std::deque<InputEvent> input;
  Widget* captured = nullptr;  // holds the mouse between press and release
  std::optional<Point> mouse;  // over the window
  struct ClickRun {
    int count = 0;
    double time = 0;
    Point at;
  };
  std::array<ClickRun, 3> clicks{};
  bool shown = false;
  bool closed = false;
  int maxTextureSize = 2048;
  int minLimit[2] = {-1, -1};  // the window's minimum size last given to GLFW, in pixels
  GLFWcursor* hand = nullptr;
  bool handShown = false;
  bool deviceReady = false;   // the GL backend's objects (and the atlas's texture) exist
  unsigned atlasTexture = 0;  // GL's name for the atlas, uploaded here rather than by the backend
  // Bakes a new atlas while frames go on with the one there is (a long document's characters,
  // a zoom's sizes take a good part of a second); joined before the next and on close.
  std::thread fontBaker;
  bool fontsBaking = false;
  bool fontsAtOnce = false;  // a frame that is captured waits for its fonts
  double lastFrame = 0;
  int widgetWatch = 0;

  WindowState() = default;
  ~WindowState();
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  // Device-independent size of the window.
  Size size() const;
  float scale() const { return fonts ? fonts->scale() : 1; }

  // Waits for an atlas being baked; what it posts is not taken in.
  void finishFontBake();
  // Frees the atlas's texture; the window's GL context must be current.
  void releaseAtlasTexture();

  // One frame, and the picture of it when `capture` is given.
  void frame(std::vector<std::uint8_t>* capture = nullptr, int* width = nullptr,
             int* height = nullptr);

 private:
  void handleInput();
  void key(const KeyEvent& event);
  void press(int button, int mods);
  void release(int button);
  void move(Point at);
  void scroll(Point notches);
  // The widget under a point and whether a layer above the content takes the point (a menu
  // or dialog covers it, or a dialog blocks everything else).
  Widget* target(Point at, bool* blocked) const;
  // Builds the font atlas again when text needs glyphs it lacks: at once (true) before the
  // first frame and for a captured frame, else on the baker (false), whose atlas a later
  // frame takes in.
  bool rebuildFonts();
  // Points ImGui at the font system's atlas, newly built, and uploads it.
  void takeFonts();
  void releaseAtlasPixels();
  void uploadAtlas();
  void layoutAll();
  void prepareAll();
  bool layoutPending() const;
  void drawAll();
  void drawLayer(ImDrawList& list, const Widget& root, bool hovered);
  // The presses so far of a run of quick clicks at one place, this one included.
  int countClick(int button, Point at, double now);
  void closeOverlays();
};

}  // namespace pyx::toolkit::detail
