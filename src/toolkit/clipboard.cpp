/*
 * Reads and writes the GLFW window's clipboard, or memory_ without a window.
 */
#include "toolkit/clipboard.h"

#include <GLFW/glfw3.h>

namespace pyx::toolkit {

std::string Clipboard::content() const {
  if (!window_) return memory_;
  // GLFW gives null when it finds no text and keeps ownership of the string, hence the copy.
  const char* text = glfwGetClipboardString(window_);
  return text ? std::string(text) : std::string();
}

void Clipboard::setContent(const std::string& text) {
  if (!window_) {
    memory_ = text;
    return;
  }
  glfwSetClipboardString(window_, text.c_str());
}

}  // namespace pyx::toolkit
