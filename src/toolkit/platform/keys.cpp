/*
 * Turns GLFW key codes and typed characters into the key names the toolkit uses. A press that
 * yields an empty name is left to the character path, so that one keystroke is not reported twice.
 */
#include "toolkit/platform/keys.h"

#include <GLFW/glfw3.h>

#include <array>
#include <utility>

#include "sys/utf8.h"

namespace pyx::toolkit::detail {

namespace {

// Searched before the modifiers are looked at, so these names come out the same with Ctrl or Shift
// held.
constexpr std::array<std::pair<int, const char*>, 27> kNamedKeys = {{
    {GLFW_KEY_DOWN, "down"},
    {GLFW_KEY_UP, "up"},
    {GLFW_KEY_LEFT, "left"},
    {GLFW_KEY_RIGHT, "right"},
    {GLFW_KEY_PAGE_DOWN, "PageDown"},
    {GLFW_KEY_PAGE_UP, "PageUp"},
    {GLFW_KEY_HOME, "Home"},
    {GLFW_KEY_END, "End"},
    {GLFW_KEY_ENTER, "Return"},
    {GLFW_KEY_KP_ENTER, "Return"},
    {GLFW_KEY_ESCAPE, "Escape"},
    {GLFW_KEY_TAB, "Tab"},
    {GLFW_KEY_BACKSPACE, "BackSpace"},
    {GLFW_KEY_DELETE, "Delete"},
    {GLFW_KEY_INSERT, "Insert"},
    {GLFW_KEY_F1, "F1"},
    {GLFW_KEY_F2, "F2"},
    {GLFW_KEY_F3, "F3"},
    {GLFW_KEY_F4, "F4"},
    {GLFW_KEY_F5, "F5"},
    {GLFW_KEY_F6, "F6"},
    {GLFW_KEY_F7, "F7"},
    {GLFW_KEY_F8, "F8"},
    {GLFW_KEY_F9, "F9"},
    {GLFW_KEY_F10, "F10"},
    {GLFW_KEY_F11, "F11"},
    {GLFW_KEY_F12, "F12"},
}};

// The equals key counts as plus, so no Shift is needed for it.
constexpr std::array<std::pair<int, const char*>, 4> kCtrlSymbols = {{
    {GLFW_KEY_EQUAL, "ctrl+plus"},
    {GLFW_KEY_KP_ADD, "ctrl+plus"},
    {GLFW_KEY_MINUS, "ctrl+minus"},
    {GLFW_KEY_KP_SUBTRACT, "ctrl+minus"},
}};

}  // namespace

std::string keyName(int key, int mods) {
  for (const auto& [code, name] : kNamedKeys) {
    if (code == key) return name;
  }
  // Ctrl with Alt is AltGr on many layouts: that types characters, it is no shortcut.
  if (!(mods & GLFW_MOD_CONTROL) || (mods & GLFW_MOD_ALT)) return {};
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
    // GLFW_KEY_C lies 2 past GLFW_KEY_A, which gives 'a' + 2 and "ctrl+c". Both digit ranges below
    // work alike and share their names.
    return std::string("ctrl+") + static_cast<char>('a' + (key - GLFW_KEY_A));
  }
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
    return std::string("ctrl+") + static_cast<char>('0' + (key - GLFW_KEY_0));
  }
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) {
    return std::string("ctrl+") + static_cast<char>('0' + (key - GLFW_KEY_KP_0));
  }
  for (const auto& [code, name] : kCtrlSymbols) {
    if (code == key) return name;
  }
  return {};
}

std::string charName(char32_t codePoint) {
  // Drops the control ranges 0x00-0x1F and 0x7F-0x9F; a space, 0x20, passes.
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return {};
  std::string out;
  sys::appendUTF8(out, codePoint);
  return out;
}

}  // namespace pyx::toolkit::detail
