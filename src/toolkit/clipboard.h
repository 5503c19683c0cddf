// A clipboard of text. The window's is the system's; without a window, one kept in memory.
#pragma once

#include <string>

namespace pyx::toolkit {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string content() const { return memory_; }
  virtual void setContent(const std::string& text) { memory_ = text; }

 private:
  std::string memory_;
};

}  // namespace pyx::toolkit
