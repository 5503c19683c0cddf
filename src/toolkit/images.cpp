/*
 * Passes a loader's result to whoever waits on the handle.
 */
#include "toolkit/images.h"

#include "toolkit/context.h"

namespace pyx::toolkit {

void ImageHandle::finish(State state, Size size, std::uintptr_t texture) {
  state_ = state;
  size_ = size;
  texture_ = texture;
  if (onFinished_) {
    // Called through a copy, so the callback may replace or clear onFinished_ while it runs.
    auto fn = onFinished_;
    fn();
  }
}

std::shared_ptr<ImageHandle> loadImage(const std::string& path) {
  if (ImageLoader* loader = context().images()) return loader->load(path);
  return std::make_shared<ImageHandle>(path);
}

}  // namespace pyx::toolkit
