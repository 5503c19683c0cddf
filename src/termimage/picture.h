// A decoded picture, and loading the local pictures a document names. A picture is read only
// when it is a regular file of sensible size whose bytes are a PNG, JPEG, GIF or BMP picture
// (whatever its name says), and decoded only when the size its header declares is within
// bounds and in proportion to the file; remote addresses are never fetched.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::termimage {

// Rows from top to bottom, four bytes a pixel (red, green, blue, alpha; not premultiplied).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Files beyond this are not read, as the HTML export embeds none larger.
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{8} << 20;
// Nor decoded beyond this many pixels (128 MiB of pixels while decoding); no terminal shows
// more than a small part of them.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 25;
// The most pixels a byte of a real picture file can stand for: one bit a pixel, compressed at
// deflate's best ratio of 1032 to 1. A header declaring more lies, or asks for a decompression
// bomb.
inline constexpr std::int64_t kMaxPixelsPerByte = std::int64_t{8} * 1032;

// The picture that an image's destination names: an absolute path, or a path relative to the
// document's directory `baseDir` (empty for a document without one, such as standard input).
// Fails with a one-line reason for addresses with a scheme (http:, data:, ...), relative paths
// without a directory, anything but a regular file (links are followed), files over
// kMaxPictureBytes, and whatever decode refuses.
sys::Result<Picture> load(std::string_view baseDir, std::string_view destination);

// The picture in a file's bytes; `name` labels errors. Only PNG, JPEG, GIF (its first frame) and
// BMP, recognised by their bytes; the header's size is checked before anything is decoded.
sys::Result<Picture> decode(std::string_view bytes, std::string_view name);

}  // namespace pyx::termimage
