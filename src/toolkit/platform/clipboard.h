// The system clipboard, through a window of GLFW.
#pragma once

#include "toolkit/clipboard.h"

struct GLFWwindow;

namespace pyx::toolkit::detail {

class SystemClipboard final : public Clipboard {
 public:
  explicit SystemClipboard(GLFWwindow* window) : window_(window) {}

  std::string content() const override;
  void setContent(const std::string& text) override;

 private:
  GLFWwindow* window_;
};

}  // namespace pyx::toolkit::detail
