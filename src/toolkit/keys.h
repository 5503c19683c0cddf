// Key events as the window delivers them: one event per key press (and per repeat), named as
// a person types it. Typed characters are themselves ("j", "G" with Shift, " ", "/", "é");
// other keys have names ("down", "up", "left", "right", "PageDown", "PageUp", "Home", "End",
// "Return", "Escape", "Tab", "BackSpace", "Delete", "Insert", "F1".."F12"); with Ctrl held a
// letter or digit is "ctrl+" and the lower-case letter or the digit ("ctrl+f", "ctrl+0"), and
// plus and minus are "ctrl+plus" and "ctrl+minus". A named key keeps its name with Ctrl held.
#pragma once

#include <string>

namespace pyx::toolkit {

struct KeyEvent {
  std::string name;
  int mods = 0;  // GLFW modifier bits
};

// The name of a key press from GLFW's key callback, or "" when the key is delivered as a typed
// character instead (or is not delivered at all, as Shift alone).
std::string keyName(int glfwKey, int mods);

// The name of a typed character from GLFW's character callback, or "" for characters that are
// not delivered (control characters).
std::string charName(char32_t codePoint);

}  // namespace pyx::toolkit
