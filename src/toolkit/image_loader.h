// Internal: image files decoded on a worker thread and uploaded as textures on the UI thread.
// The application starts the worker; without one, images stay loading for ever (which is what
// headless layout wants: an image's size never depends on its pixels).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/geometry.h"

namespace pyx::toolkit::detail {

class ImageHandle {
 public:
  enum class State : std::uint8_t { Loading, Ready, Failed };

  explicit ImageHandle(std::string path) : path_(std::move(path)) {}
  ~ImageHandle();
  ImageHandle(const ImageHandle&) = delete;
  ImageHandle& operator=(const ImageHandle&) = delete;

  const std::string& path() const { return path_; }
  State state() const { return state_.load(); }
  // The decoded size in pixels, once ready.
  Size pixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // The GL texture, uploaded on first use; 0 unless ready. UI thread with the GL context.
  std::uintptr_t texture();
  // Called on the UI thread once decoding has ended, well or not.
  void setOnFinished(std::function<void()> fn) { onFinished_ = std::move(fn); }

 private:
  friend class ImageLoader;
  void decode();
  void finished();

  std::string path_;
  std::atomic<State> state_{State::Loading};
  std::vector<std::uint8_t> pixels_;  // RGBA, freed after upload
  int width_ = 0;
  int height_ = 0;
  unsigned texture_ = 0;
  std::function<void()> onFinished_;
};

// The worker: a queue of handles to decode and a queue of finished ones for the UI thread.
class ImageLoader {
 public:
  // `wake` is called from the worker after each image, to wake the event loop.
  ImageLoader(std::function<void()> wake, int maxTextureSize);
  ~ImageLoader();

  std::shared_ptr<ImageHandle> load(const std::string& path);
  // Runs the finished callbacks; UI thread.
  void deliver();
  std::size_t pending() const;

 private:
  void work();

  std::function<void()> wake_;
  int maxTextureSize_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<ImageHandle>> queue_;
  std::vector<std::shared_ptr<ImageHandle>> done_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// The loader of the running application, or null.
ImageLoader* imageLoader();
void setImageLoader(ImageLoader* loader);
// Starts decoding `path` with the running application's loader; a handle that stays loading
// when there is none.
std::shared_ptr<ImageHandle> loadImage(const std::string& path);
// Whether GL calls may be made (a window's context is current); textures are freed only then.
void setGraphicsAlive(bool alive);

}  // namespace pyx::toolkit::detail
