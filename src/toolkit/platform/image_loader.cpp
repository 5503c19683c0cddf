/*
 * Turns picture files into textures without holding up the thread that asks for them. A request
 * gives back a handle and joins a queue; a background thread reads, checks, decodes and shrinks
 * the picture, then posts the pixels, and the posted work uploads them and settles the handle. One
 * mutex guards the queue, the counters and the stop flag that both sides share. Handles are held
 * weakly along the way, so dropping one abandons its picture, and each stage copes with a loader
 * that has closed meanwhile.
 */
#include "toolkit/platform/image_loader.h"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace pyx::toolkit::detail {

namespace {

using GenerateMipmapFn = void (*)(GLenum);

// Reads a whole regular file of at most kMaxFileBytes; a pipe or a device could wait for ever.
std::optional<std::string> readPictureFile(const std::string& path, std::string& error) {
  // O_NONBLOCK matters before the file type is known: opening a pipe with no writer would
  // otherwise block here, ahead of the regular-file check.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open";
    return std::nullopt;
  }
  std::string data;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
    error = "file too large";
  } else {
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A read may return less than was asked, so it repeats until the buffer is full. If the file
    // shrank after fstat, the loop ends early and the resize below drops the unfilled tail.
    while (got < data.size()) {
      ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    data.resize(got);
  }
  ::close(fd);
  // This tests the caller's string, so `error` must be empty on entry.
  if (!error.empty()) return std::nullopt;
  return data;
}

}  // namespace

// Failures come back as a DecodedImage with `error` set and no pixels; the checks run from cheap
// to costly.
DecodedImage decodePicture(const std::string& path, int maxSide) {
  DecodedImage out;
  std::optional<std::string> file = readPictureFile(path, out.error);
  if (!file) return out;
  const auto* bytes = reinterpret_cast<const stbi_uc*>(file->data());
  // The cast fits because the file was limited to kMaxFileBytes, 64 MiB.
  int length = static_cast<int>(file->size());
  int w = 0;
  int h = 0;
  int channels = 0;
  // The header says how large the picture claims to be; that is judged before any decoding.
  if (!stbi_info_from_memory(bytes, length, &w, &h, &channels) || w <= 0 || h <= 0) {
    out.error = "not a picture";
    return out;
  }
  // Widened before multiplying, as two large sides could overflow an int.
  std::int64_t pixels = static_cast<std::int64_t>(w) * h;
  // A 500-byte file would earn 512,000 pixels, so the allowance of 1,048,576 applies; a
  // 10,000-byte file may claim 10,240,000. From 65,536 bytes on, kMaxPixels is the tighter limit.
  std::int64_t plausible =
      std::max(kPixelsAllowed, static_cast<std::int64_t>(file->size()) * kMaxPixelsPerByte);
  if (pixels > kMaxPixels || pixels > plausible) {
    out.error = "picture too large";
    return out;
  }
  // The final 4 forces RGBA output whatever the file holds; `channels` still receives the file's
  // own count and is not used for sizes.
  std::shared_ptr<std::uint8_t> decoded(stbi_load_from_memory(bytes, length, &w, &h, &channels, 4),
                                        stbi_image_free);
  // The compressed bytes go before a second pixel buffer may be allocated; `bytes` dangles from
  // here on.
  file.reset();
  if (!decoded) {
    out.error = "cannot decode";
    return out;
  }
  if (std::max(w, h) <= maxSide) {
    out.pixels = std::move(decoded);  // the decoder's own buffer: no copy
  } else {
    // Straight into a buffer of the size shown: the full-size pixels are never copied.
    double f = static_cast<double>(maxSide) / std::max(w, h);
    // With maxSide 2048, a picture of 8192 x 4096 gives f = 0.25 and 2048 x 1024. One of 8192 x 1
    // would round to a height of 0, hence the minimum of 1.
    int sw = std::max(1, static_cast<int>(std::lround(w * f)));
    int sh = std::max(1, static_cast<int>(std::lround(h * f)));
    // The array deleter is needed because a shared_ptr to a single element would call delete on
    // memory from new[].
    std::shared_ptr<std::uint8_t> smaller(new std::uint8_t[static_cast<std::size_t>(sw) * sh * 4],
                                          std::default_delete<std::uint8_t[]>());
    stbir_resize_uint8(decoded.get(), w, h, 0, smaller.get(), sw, sh, 0, 4);
    out.pixels = std::move(smaller);
    w = sw;
    h = sh;
  }
  out.width = w;
  out.height = h;
  return out;
}

namespace {

// Owns the texture once one is set and frees it on destruction, on whichever thread drops the last
// reference. Its own share of the callbacks lets it do so after the loader has gone.
class TextureHandle final : public ImageHandle {
 public:
  TextureHandle(std::string path, std::shared_ptr<PictureLoader::Graphics> graphics)
      : ImageHandle(std::move(path)), graphics_(std::move(graphics)) {}
  ~TextureHandle() override {
    if (texture() != 0 && graphics_->release) graphics_->release(texture());
  }
  void done(State state, Size size, std::uintptr_t texture) { finish(state, size, texture); }

 private:
  std::shared_ptr<PictureLoader::Graphics> graphics_;
};

}  // namespace

// `post`, `maxSide` and `decoder` are set before the thread starts and then read without the lock;
// the other fields are used under `mutex` once it runs.
struct PictureLoader::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  // Weak, so that a queued request does not keep alive a handle its caller has dropped.
  std::deque<std::pair<std::weak_ptr<TextureHandle>, std::string>> queue;
  // Pictures being decoded: 0 or 1, as one thread does the work.
  std::size_t busy = 0;
  std::size_t waiting = 0;       // pictures posted to the UI thread, not yet taken
  std::size_t waitingBytes = 0;  // and their pixels
  bool stopping = false;
  std::shared_ptr<PostQueue> post;
  int maxSide = 0;
  Decoder decoder;
  std::shared_ptr<Graphics> graphics;
};

namespace {

// The decoding thread. It owns a share of the loader's state, so it may outlive the loader.
void decodeLoop(const std::shared_ptr<PictureLoader::Shared>& shared) {
  using Shared = PictureLoader::Shared;
  for (;;) {
    std::weak_ptr<TextureHandle> target;
    std::string path;
    {
      std::unique_lock lock(shared->mutex);
      // The bytes are tested before a decode, when the next picture's size is unknown, so the
      // total can pass the limit by one picture. In return, a picture larger than the whole limit
      // still gets through.
      shared->wake.wait(lock, [&] {
        return shared->stopping ||
               (!shared->queue.empty() && shared->waitingBytes < kMaxWaitingBytes);
      });
      if (shared->stopping) return;
      std::tie(target, path) = std::move(shared->queue.front());
      shared->queue.pop_front();
      if (target.expired()) continue;  // nobody wants it any more
      ++shared->busy;
    }
    // Decoded outside the lock, so load(), pending() and the destructor do not wait for it. The
    // shared_ptr lets the posted closure be copied without copying the picture.
    auto image = std::make_shared<DecodedImage>(shared->decoder(path, shared->maxSide));
    std::size_t bytes = image->bytes();
    {
      std::lock_guard lock(shared->mutex);
      // Moving from `busy` to `waiting` under one lock keeps pending() from missing the picture in
      // between.
      --shared->busy;
      if (shared->stopping) return;
      ++shared->waiting;
      shared->waitingBytes += bytes;
    }
    // The UI thread takes it; the queue holds no share of the loader (which holds the queue).
    std::weak_ptr<Shared> weak = shared;
    shared->post->post([weak, target, image, bytes] {
      std::shared_ptr<PictureLoader::Graphics> graphics;
      // The counts are given back before the upload and even when the handle is gone; otherwise
      // abandoned pictures would fill the limit and stall the decoder.
      if (auto s = weak.lock()) {
        {
          std::lock_guard lock(s->mutex);
          --s->waiting;
          s->waitingBytes -= bytes;
          graphics = s->graphics;
        }
        s->wake.notify_all();
      }
      // Locked before the upload, so no texture is made that nobody would own. `graphics` is null
      // when the loader has closed, even if the decoding thread still keeps the shared state
      // alive.
      auto handle = target.lock();
      if (!handle || !graphics) return;
      std::uintptr_t texture = 0;
      if (image->error.empty() && image->pixels) texture = graphics->upload(*image);
      if (texture == 0) {
        handle->done(ImageHandle::State::Failed, {}, 0);
        return;
      }
      handle->done(ImageHandle::State::Ready,
                   {static_cast<float>(image->width), static_cast<float>(image->height)}, texture);
    });
  }
}

}  // namespace

// Fills the shared state before starting the thread, which is why no lock is taken here.
PictureLoader::PictureLoader(std::shared_ptr<PostQueue> queue, int maxSide, Graphics graphics,
                             Decoder decoder)
    : shared_(std::make_shared<Shared>()),
      graphics_(std::make_shared<Graphics>(std::move(graphics))) {
  shared_->post = std::move(queue);
  shared_->maxSide = std::max(64, maxSide);
  shared_->decoder = std::move(decoder);
  shared_->graphics = graphics_;
  // Detached: closing never waits for a picture being decoded, which then goes to no one.
  std::thread([s = shared_] { decodeLoop(s); }).detach();
}

// Queued requests are dropped and their handles get no further call. Resetting `graphics` stops
// posted work from uploading, while existing handles keep their share for releasing textures.
PictureLoader::~PictureLoader() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    shared_->graphics.reset();
  }
  shared_->wake.notify_all();
}

// Returns at once. Each call makes a new handle and a new decode, even for a path already loaded,
// and the caller receives the only strong reference.
std::shared_ptr<ImageHandle> PictureLoader::load(const std::string& path) {
  auto handle = std::make_shared<TextureHandle>(path, graphics_);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.emplace_back(handle, path);
  }
  shared_->wake.notify_all();
  return handle;
}

std::size_t PictureLoader::pending() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->queue.size() + shared_->busy + shared_->waiting;
}

std::uintptr_t uploadTexture(const DecodedImage& image) {
  GLuint texture = 0;
  GLint previous = 0;
  // The current binding is saved and put back at the end, so an upload between draw calls does not
  // change what they sample.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.get());
  // Mipmaps keep scaled-down pictures smooth.
  auto generateMipmap = reinterpret_cast<GenerateMipmapFn>(glfwGetProcAddress("glGenerateMipmap"));
  if (generateMipmap) generateMipmap(GL_TEXTURE_2D);
  // The filter must match what was built: without the smaller levels, a mipmap filter would leave
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  generateMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

void releaseTexture(std::uintptr_t texture) {
  auto id = static_cast<GLuint>(texture);
  glDeleteTextures(1, &id);
}

}  // namespace pyx::toolkit::detail
