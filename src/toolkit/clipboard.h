// The system clipboard of a window; without a window, a clipboard kept in memory.
#pragma once

#include <string>

struct GLFWwindow;

namespace pyx::toolkit {

class Clipboard {
 public:
  explicit Clipboard(GLFWwindow* window = nullptr) : window_(window) {}

  std::string content() const;
  void setContent(const std::string& text);

 private:
  GLFWwindow* window_;
  std::string memory_;
};

}  // namespace pyx::toolkit
