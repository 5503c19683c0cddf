// Internal: the window's picture loader. Files are decoded one at a time on a thread of its own
// and the pixels go to the UI thread as posted work, which uploads them as a texture and tells
// the handle. It guards against pictures that would take the memory of the machine:
//
// - a picture is read only when it is a regular file of at most kMaxFileBytes;
// - its header is read first, and a picture whose declared size is above what the window can
//   show (kMaxPixels) or out of all proportion to its file (more than kMaxPixelsPerByte pixels
//   for each byte, beyond a small allowance) is refused without decoding;
// - a decoded picture larger than the texture limit is scaled down into a buffer of the
//   smaller size, and the decoder's buffer goes at once: never two full copies;
// - decoded pixels that wait for the UI thread are bounded (kMaxWaitingBytes): the decoder
//   waits for room before it decodes the next picture.
//
// A refused or failed picture reports Failed, and its place shows the placeholder. Closing the
// loader never waits for a decode: the thread finishes its current picture on its own and
// drops it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/context.h"
#include "toolkit/images.h"

namespace pyx::toolkit::detail {

// Pictures past these are refused (see above).
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr std::int64_t kMaxPixels = 8192LL * 8192;
inline constexpr std::int64_t kMaxPixelsPerByte = 1024;
inline constexpr std::int64_t kPixelsAllowed = 1LL << 20;  // whatever the file's size
inline constexpr std::size_t kMaxWaitingBytes = 128u << 20;

// A decoded picture: RGBA pixels, or none with a reason.
struct DecodedImage {
  std::shared_ptr<const std::uint8_t> pixels;  // width x height x 4 bytes
  int width = 0;
  int height = 0;
  std::string error;  // empty on success

  std::size_t bytes() const {
    return pixels ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 : 0;
  }
};

// Reads and decodes the picture at a path within the limits above, scaled down so that its
// longer side is at most `maxSide` pixels.
DecodedImage decodePicture(const std::string& path, int maxSide);

class PictureLoader final : public ImageLoader {
 public:
  using Decoder = std::function<DecodedImage(const std::string& path, int maxSide)>;
  // Pixels are handed to the UI thread through `queue`; `upload` turns them into a texture
  // there (0 when it cannot), `release` frees a texture. Tests give their own of all three.
  struct Graphics {
    std::function<std::uintptr_t(const DecodedImage&)> upload;
    std::function<void(std::uintptr_t)> release;
  };
  PictureLoader(std::shared_ptr<PostQueue> queue, int maxSide, Graphics graphics,
                Decoder decoder = decodePicture);
  ~PictureLoader() override;
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  std::shared_ptr<ImageHandle> load(const std::string& path) override;
  // Pictures asked for and not yet handed to the UI thread.
  std::size_t pending() const;

  // What the loader shares with its decoding thread, which may outlive it.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Graphics> graphics_;
};

// Uploads pixels as an OpenGL texture with mipmaps; the window's context must be current.
std::uintptr_t uploadTexture(const DecodedImage& image);
void releaseTexture(std::uintptr_t texture);

}  // namespace pyx::toolkit::detail
