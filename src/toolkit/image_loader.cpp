/*
 * Decodes image files on one worker thread and turns the pixels into GL textures on the UI thread.
 * load() queues a handle, work() decodes it, shrinks it if needed and moves it to the done queue,
 * and deliver() runs its callback on the UI thread. The mutex guards the two queues, the busy
 * count and the stop flag; a handle's pixels and size are handed over through its atomic state
 * instead. The texture itself is made at the first texture() call after that.
 */
#include "toolkit/image_loader.h"

#include <GLFW/glfw3.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "toolkit/state.h"

namespace pyx::toolkit::detail {

namespace {

// Larger images are not decoded at all: their pixels alone would take over a gigabyte.
constexpr long long kMaxImagePixels = 256LL * 1024 * 1024;
// Decoded images are scaled down to this many pixels on their longer side (or the GL limit,
// if lower); nothing on a screen needs more.
constexpr int kMaxTextureSide = 4096;

ImageLoader* gLoader = nullptr;
bool gGraphicsAlive = false;

using GenerateMipmapFn = void (*)(GLenum);

}  // namespace

ImageHandle::~ImageHandle() {
  // A texture can only be deleted while a context exists; without one the name is simply dropped.
  if (texture_ != 0 && gGraphicsAlive) glDeleteTextures(1, &texture_);
}

void ImageHandle::decode() {
  // Only regular files: reading a pipe or a device could wait for ever.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path_, error)) {
    state_ = State::Failed;
    return;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  // Reads only the header, so the limit applies before any pixels are allocated. The product is
  // taken in long long because 65536 x 65536 would overflow an int.
  if (!stbi_info(path_.c_str(), &w, &h, &channels) || w <= 0 || h <= 0 ||
      static_cast<long long>(w) * h > kMaxImagePixels) {
    state_ = State::Failed;
    return;
  }
  // The 4 asks for RGBA whatever the file holds, which the buffer size below and the upload rely
  // on.
  stbi_uc* data = stbi_load(path_.c_str(), &w, &h, &channels, 4);
  if (!data) {
    state_ = State::Failed;
    return;
  }
  pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  width_ = w;
  height_ = h;
}

std::uintptr_t ImageHandle::texture() {
  if (state_ != State::Ready || !gGraphicsAlive) return 0;
  if (texture_ == 0 && !pixels_.empty()) {
    GLint previous = 0;
    // The caller may be in the middle of drawing with another texture, so its binding is put back
    // after the upload.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.data());
    // Mipmaps keep scaled-down images smooth.
    auto generateMipmap =
        reinterpret_cast<GenerateMipmapFn>(glfwGetProcAddress("glGenerateMipmap"));
    if (generateMipmap) generateMipmap(GL_TEXTURE_2D);
    // A mipmap filter on a texture without mipmaps would leave it incomplete, so plain linear is
    // the fallback.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    generateMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
  return texture_;
}

void ImageHandle::finished() {
  if (onFinished_) onFinished_();
}

// The side limit is kept within 64..4096: 16384 becomes 4096, and 0 becomes 64. thread_ is
// declared last, so the members work() uses exist before it starts.
ImageLoader::ImageLoader(std::function<void()> wake, int maxTextureSize)
    : wake_(std::move(wake)),
      maxTextureSize_(std::min(kMaxTextureSide, std::max(64, maxTextureSize))),
      thread_([this] { work(); }) {}

ImageLoader::~ImageLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  // Waits for an image being decoded; handles still queued are dropped undecoded and stay Loading.
  thread_.join();
}

std::shared_ptr<ImageHandle> ImageLoader::load(const std::string& path) {
  auto handle = std::make_shared<ImageHandle>(path);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(handle);
  }
  ready_.notify_one();
  return handle;
}

void ImageLoader::work() {
  for (;;) {
    std::shared_ptr<ImageHandle> handle;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      handle = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
    }
    // Nobody else wants it any more: skip the work.
    if (handle.use_count() > 1) {
      handle->decode();
      int longest = std::max(handle->width_, handle->height_);
      if (handle->state_ != ImageHandle::State::Failed && longest > maxTextureSize_) {
        // With a limit of 4096, 8192x2048 becomes 4096x1024. A very thin image such as 10000x1
        // would round to height 0, hence the minimum of 1.
        double f = static_cast<double>(maxTextureSize_) / longest;
        int w = std::max(1, static_cast<int>(std::lround(handle->width_ * f)));
        int h = std::max(1, static_cast<int>(std::lround(handle->height_ * f)));
        std::vector<std::uint8_t> smaller(static_cast<std::size_t>(w) * h * 4);
        stbir_resize_uint8(handle->pixels_.data(), handle->width_, handle->height_, 0,
                           smaller.data(), w, h, 0, 4);
        handle->pixels_ = std::move(smaller);
        handle->width_ = w;
        handle->height_ = h;
      }
      // Set last: a UI thread that sees Ready also sees the final pixels and size.
      if (handle->state_ != ImageHandle::State::Failed) handle->state_ = ImageHandle::State::Ready;
    }
    {
      std::lock_guard lock(mutex_);
      // Skipped handles pass through here too, so the worker never drops the last reference
      // itself.
      done_.push_back(std::move(handle));
      --busy_;
    }
    if (wake_) wake_();
  }
}

void ImageLoader::deliver() {
  std::vector<std::shared_ptr<ImageHandle>> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(done_);
  }
  // Run without the lock, so a callback may call load(), which takes it.
  for (auto& handle : finished) handle->finished();
}

std::size_t ImageLoader::pending() const {
  std::lock_guard lock(mutex_);
  // Waiting, in work and undelivered images; each step between them happens under the lock, so
  // none is missed.
  return queue_.size() + busy_ + done_.size();
}

ImageLoader* imageLoader() {
  return gLoader;
}

void setImageLoader(ImageLoader* loader) {
  gLoader = loader;
}

std::shared_ptr<ImageHandle> loadImage(const std::string& path) {
  if (gLoader) return gLoader->load(path);
  return std::make_shared<ImageHandle>(path);
}

void setGraphicsAlive(bool alive) {
  gGraphicsAlive = alive;
}

}  // namespace pyx::toolkit::detail
