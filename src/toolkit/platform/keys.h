// Internal: the names of keys (events.h) from GLFW's key and character callbacks.
#pragma once

#include <string>

namespace pyx::toolkit::detail {

// The name of a key press from GLFW's key callback, or "" when the key is delivered as a typed
// character instead (or is not delivered at all, as Shift alone).
std::string keyName(int glfwKey, int mods);

// The name of a typed character from GLFW's character callback, or "" for characters that are
// not delivered (control characters).
std::string charName(char32_t codePoint);

}  // namespace pyx::toolkit::detail
