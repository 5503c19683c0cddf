/*
 * Shows a picture file fitted and centred in the widget. The first draw requests the file, and the
 * handle's finished callback refreshes the widget so that a later draw finds the texture or the
 * failure.
 */
#include "toolkit/image.h"

#include <algorithm>

#include "toolkit/draw_context.h"
#include "toolkit/image_loader.h"

namespace pyx::toolkit {

Image::Image(std::string path) : path_(std::move(path)) {}

Image::~Image() {
  // The loader may still hold the shared handle, and its callback captures `this`, so it must be
  // cleared before the widget goes.
  if (handle_) handle_->setOnFinished(nullptr);
}

bool Image::loaded() const {
  return handle_ && handle_->state() == detail::ImageHandle::State::Ready;
}

bool Image::failed() const {
  return handle_ && handle_->state() == detail::ImageHandle::State::Failed;
}

void Image::draw(DrawContext& ctx) {
  if (!handle_) {
    handle_ = detail::loadImage(path_);
    handle_->setOnFinished([this] { refresh(); });
  }
  if (std::uintptr_t texture = handle_->texture()) {
    Size px = handle_->pixelSize();
    // The smaller ratio makes both sides fit: 200x100 pixels in a 100x100 widget scale by 0.5 to
    // 100x50, placed 25 down.
    float scale = std::min(size().width / px.width, size().height / px.height);
    Size shown{px.width * scale, px.height * scale};
    ctx.image(texture,
              {{(size().width - shown.width) / 2, (size().height - shown.height) / 2}, shown});
    return;
  }
  // A quiet frame of the minimum size with a small picture sign in it, centred.
  Size box = minSize();
  box = {std::min(box.width, size().width), std::min(box.height, size().height)};
  Rect frame{{(size().width - box.width) / 2, (size().height - box.height) / 2}, box};
  float radius = ctx.themeSize("inputRadius");
  ctx.fillRect(frame, ctx.color("inputBackground"), radius);
  ctx.strokeRect(frame, ctx.color("separator"), 1, radius);
  // While loading the frame stays empty; the sign is drawn for a failure only.
  if (handle_->state() != detail::ImageHandle::State::Failed) return;
  Color sign = ctx.color("disabled");
  float cx = frame.left() + frame.size.width / 2;
  float cy = frame.top() + frame.size.height / 2;
  float s = std::min(16.0f, std::min(frame.size.width, frame.size.height) / 4);
  ctx.strokeRect({{cx - s, cy - s * 0.75f}, {2 * s, 1.5f * s}}, sign, 1.5f, 2);
  ctx.triangle({cx - s * 0.8f, cy + s * 0.6f}, {cx - s * 0.2f, cy - s * 0.1f},
               {cx + s * 0.4f, cy + s * 0.6f}, sign);
  ctx.triangle({cx + s * 0.1f, cy + s * 0.6f}, {cx + s * 0.45f, cy + s * 0.2f},
               {cx + s * 0.8f, cy + s * 0.6f}, sign);
}

}  // namespace pyx::toolkit
