/*
 * Turns a picture address found in a document into RGBA pixels in two stages. load rejects
 * addresses that cannot be local files, resolves the rest to a path, checks the file's status and
 * reads its bytes, then hands them to decode. decode works from the bytes alone, and its checks
 * run from cheap to costly: sniffed type, size, header, and only then the full decoding by
 * stb_image. Each refusal returns at once with a message that begins with the address, path or
 * name, except for an empty address or one with a NUL.
 */
#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "sys/fs.h"
#include "sys/path.h"
#include "sys/sniff.h"
#include "termimage/picture.h"

namespace pyx::termimage {

namespace {

// What stb_image decodes of the types that sniffing names.
constexpr std::array<std::string_view, 4> kDecodedTypes = {"image/png", "image/jpeg", "image/gif",
                                                           "image/bmp"};

// A URI scheme at the start: a letter, then letters, digits, "+", "-" or ".", then ":".
bool hasScheme(std::string_view destination) {
  std::size_t i = 0;
  while (i < destination.size()) {
    const char c = destination[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == ':') return i > 0;
    if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) {
      return false;
    }
    ++i;
  }
  return false;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

sys::Result<Picture> load(std::string_view baseDir, std::string_view destination) {
  const std::string shown(destination);
  // Must stay ahead of the front() call below, which is undefined on an empty view.
  if (destination.empty()) return sys::fail("empty picture address");
  // C strings end at their first NUL, so such a path could name another file than the address
  // shows.
  if (destination.find('\0') != std::string_view::npos)
    return sys::fail("picture address with NUL");
  if (hasScheme(destination)) return sys::fail(shown + ": not a local picture");
  std::string path;
  if (destination.front() == '/') {
    path = sys::cleanPath(destination);
  } else if (baseDir.empty()) {
    return sys::fail(shown + ": a relative picture needs the document's directory");
  } else {
    path = sys::joinPath(baseDir, destination);
  }
  // Status first: only regular files are opened, and their size is known before reading.
  const sys::Result<struct stat> status = sys::fileStatus(path);
  if (!status) return std::unexpected(status.error());
  if (!S_ISREG(status->st_mode)) return sys::fail(path + ": not a regular file");
  if (static_cast<std::uint64_t>(status->st_size) > kMaxPictureBytes) {
    return sys::fail(path + ": larger than 8 MiB");
  }
  const sys::Result<std::string> bytes = sys::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  // It may have grown since its status was taken.
  if (bytes->size() > kMaxPictureBytes) return sys::fail(path + ": larger than 8 MiB");
  return decode(*bytes, path);
}

sys::Result<Picture> decode(std::string_view bytes, std::string_view name) {
  const std::string shown(name);
  const std::string_view type = sys::sniffMIMEType(bytes);
  if (std::find(kDecodedTypes.begin(), kDecodedTypes.end(), type) == kDecodedTypes.end()) {
    return sys::fail(shown + ": not a PNG, JPEG, GIF or BMP picture");
  }
  if (bytes.size() > kMaxPictureBytes) return sys::fail(shown + ": larger than 8 MiB");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // The size check above keeps the length far below INT_MAX, so this cast loses nothing.
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 ||
      height <= 0) {
    return sys::fail(shown + ": unreadable picture header");
  }
  // Multiplied in 64 bits, since a header of 65536 x 65536 would overflow an int.
  const std::int64_t pixels = std::int64_t{width} * height;
  if (pixels > kMaxPicturePixels) {
    return sys::fail(shown + ": " + sizeText(width, height) + " pixels are too many");
  }
  // The limit is 8256 pixels a byte: a 100-byte file may declare 825,600, so 900 x 900 goes on and
  // 1000 x 1000 is refused.
  if (pixels > static_cast<std::int64_t>(bytes.size()) * kMaxPixelsPerByte) {
    return sys::fail(shown + ": " + sizeText(width, height) + " pixels in only " +
                     std::to_string(bytes.size()) + " bytes");
  }
  // The final 4 makes stb_image deliver four channels whatever the file holds; channels only
  // receives the file's own count. The deleter releases the buffer on every return below.
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) return sys::fail(shown + ": " + stbi_failure_reason());
  // The decoder has written width and height anew. The copy below takes its length from the
  // header's pixel count, so a different product could read past the buffer.
  if (std::int64_t{width} * height != pixels) return sys::fail(shown + ": inconsistent picture");
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(rgba.get(), rgba.get() + static_cast<std::size_t>(pixels) * 4);
  return picture;
}

}  // namespace pyx::termimage
