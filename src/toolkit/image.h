// An image from a file, decoded off the UI thread when it is first drawn (PNG, JPEG, GIF, BMP
// and the other formats stb_image reads) and scaled smoothly to fit inside the widget with its
// aspect ratio kept. While it loads, and when the file is missing or cannot be decoded, it
// shows a quiet placeholder of its minimum size.
#pragma once

#include <memory>
#include <string>

#include "toolkit/widget.h"

namespace pyx::toolkit {

namespace detail {
class ImageHandle;
}

class Image : public Widget {
 public:
  explicit Image(std::string path);
  ~Image() override;

  const std::string& path() const { return path_; }
  // True once the file was decoded, false while loading or after a failure.
  bool loaded() const;
  bool failed() const;

  void draw(DrawContext& ctx) override;

 private:
  std::string path_;
  std::shared_ptr<detail::ImageHandle> handle_;
};

}  // namespace pyx::toolkit
