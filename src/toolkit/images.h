// Pictures from files, for rich texts: one handle per picture tells whether it is still loading,
// ready (its size in pixels and a texture to draw it with) or failed, and calls back on the UI
// thread when it is done. The window's loader decodes pictures on a thread of its own; without
// a window there is no loader, and pictures stay loading (headless layout never waits for
// pixels).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/geometry.h"

namespace pyx::toolkit {

class ImageHandle {
 public:
  enum class State : std::uint8_t { Loading, Ready, Failed };

  explicit ImageHandle(std::string path) : path_(std::move(path)) {}
  virtual ~ImageHandle() = default;
  ImageHandle(const ImageHandle&) = delete;
  ImageHandle& operator=(const ImageHandle&) = delete;

  const std::string& path() const { return path_; }
  State state() const { return state_; }
  // The picture's size in pixels, once ready.
  Size pixelSize() const { return size_; }
  // What draws it, once ready; 0 otherwise.
  std::uintptr_t texture() const { return texture_; }
  // Called on the UI thread once loading has ended, well or not.
  void setOnFinished(std::function<void()> fn) { onFinished_ = std::move(fn); }

 protected:
  // The loader's report, on the UI thread.
  void finish(State state, Size size, std::uintptr_t texture);

 private:
  std::string path_;
  State state_ = State::Loading;
  Size size_;
  std::uintptr_t texture_ = 0;
  std::function<void()> onFinished_;
};

class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  virtual std::shared_ptr<ImageHandle> load(const std::string& path) = 0;
};

// A handle from the current context's loader, or one that stays loading when there is none.
std::shared_ptr<ImageHandle> loadImage(const std::string& path);

}  // namespace pyx::toolkit
