// The iTerm2 inline image protocol: "OSC 1337 ; File=keys : base64 file BEL", here with a PNG.
#include <stb_image_write.h>

#include "sys/base64.h"
#include "termimage/encoders.h"

namespace pyx::termimage::detail {

namespace {

// Receives the PNG from stb; `out` must be the std::string passed along with this callback.
// Appending keeps the file whole even if it arrives in pieces.
void appendBytes(void* out, void* data, int size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
}

}  // namespace

std::string iterm2Image(const Picture& pixels, int columns, int rows) {
  std::string png;
  if (pixels.width <= 0 || pixels.height <= 0 ||
      !stbi_write_png_to_func(appendBytes, &png, pixels.width, pixels.height, 4, pixels.rgba.data(),
                              pixels.width * 4)) {
    return {};
  }
  // The size is that of the PNG before base64, while width and height, being plain numbers, are
  // counted in character cells.
  std::string out = "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
                    ";width=" + std::to_string(columns) + ";height=" + std::to_string(rows) +
                    ";preserveAspectRatio=1:";
  sys::appendBase64(out, png);
  out.push_back('\a');
  return out;
}

}  // namespace pyx::termimage::detail
