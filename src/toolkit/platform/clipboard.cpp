/*
 * Reads and writes the system clipboard as text through GLFW.
 */
#include "toolkit/platform/clipboard.h"

#include <GLFW/glfw3.h>

namespace pyx::toolkit::detail {

std::string SystemClipboard::content() const {
  const char* text = glfwGetClipboardString(window_);
  // Null means no text could be had; GLFW owns the string, hence the copy.
  return text ? std::string(text) : std::string();
}

void SystemClipboard::setContent(const std::string& text) {
  glfwSetClipboardString(window_, text.c_str());
}

}  // namespace pyx::toolkit::detail
