/*
 * Shows a tall content widget through a smaller view by moving it up by offset_ and clipping what
 * sticks out. Wheel and scroll bar input works out a clamped offset and hands it to setOffset(),
 * which moves the content at once, requests a layout, then tells the subclass and the callback.
 * layout() sizes the content, and maxOffset() and the bar's geometry follow from that size.
 */
#include "toolkit/scroll.h"

#include <algorithm>

#include "toolkit/draw_context.h"

namespace pyx::toolkit {

namespace {

// The thumb never gets shorter than this, so that it stays easy to grab.
constexpr float kMinThumb = 24;

}  // namespace

Scroll::Scroll(std::unique_ptr<Widget> content) {
  addChild(std::move(content));
}

Size Scroll::measureMinSize() {
  return {content().minSize().width, 0};
}

float Scroll::maxOffset() const {
  return std::max(0.0f, content().size().height - size().height);
}

void Scroll::setOffset(Point offset) {
  offset_ = {0, offset.y};
  applyOffset();
  requestLayout();
  offsetChanged();
  if (onScrolled_) onScrolled_(offset_);
}

void Scroll::applyOffset() {
  content().move({0, -offset_.y});
}

void Scroll::layout() {
  Widget& c = content();
  float width = std::max(size().width, c.minSize().width);
  float height = std::max(size().height, c.heightForWidth(width));
  // Clamps against the height just worked out, because maxOffset() would still read the content's
  // old size until the resize below.
  offset_.y = std::clamp(offset_.y, 0.0f, std::max(0.0f, height - size().height));
  c.move({0, -offset_.y});
  c.resize({width, height});
}

Rect Scroll::barTrack() const {
  float w = themeSize("scrollBar");
  return {{size().width - w, 0}, {w, size().height}};
}

// Only the top and height count here; draw() chooses x and width. A view of 200 over content of
// 800 gives a thumb 200 * 200 / 800 = 50 high, and offset 300 of 600 puts it at 0.5 * 150 = 75.
// The result is empty when everything fits.
Rect Scroll::barThumb() const {
  float view = size().height;
  float total = content().size().height;
  if (total <= view || view <= 0) return {};
  float length = std::max(kMinThumb, view * view / total);
  float range = maxOffset();
  float y = range > 0 ? (offset_.y / range) * (view - length) : 0;
  return {{size().width, y}, {0, length}};
}

void Scroll::draw(DrawContext& ctx) const {
  ctx.pushClip({{}, size()});
  drawChildren(ctx);
  drawTrackMarks(ctx, barTrack());
  Rect thumb = barThumb();
  if (thumb.size.height > 0) {
    Rect track = barTrack();
    bool wide = dragging_ || ctx.hovered(track);
    float w = themeSize(wide ? "scrollBar" : "scrollBarSmall");
    float inset = wide ? 2 : 3;
    Rect r{{size().width - w - inset, thumb.top() + 2}, {w, std::max(0.0f, thumb.size.height - 4)}};
    ctx.fillRect(r, ctx.color("scrollBar"), w / 2);
  }
  ctx.popClip();
}

bool Scroll::scrolled(const ScrollEvent& event) {
  if (maxOffset() <= 0 || event.dy == 0) return false;
  float next = std::clamp(offset_.y - event.dy * kWheelStep, 0.0f, maxOffset());
  // At either end the event still counts as handled, but no change is reported.
  if (next == offset_.y) return true;
  setOffset({0, next});
  return true;
}

Widget* Scroll::hitTest(Point local) {
  if (!visible() || !Rect{{}, size()}.contains(local)) return nullptr;
  // The track is tested before the content, which may lie beneath it.
  if (maxOffset() > 0 && barTrack().contains(local)) return this;
  return Widget::hitTest(local);
}

bool Scroll::mouseDown(const MouseEvent& event) {
  Point local = event.position - absolutePosition();
  if (maxOffset() <= 0 || !barTrack().contains(local)) return false;
  Rect thumb = barThumb();
  if (local.y < thumb.top() || local.y >= thumb.bottom()) {
    // A click beside the thumb moves it there first, centred on the mouse.
    float view = size().height;
    float travel = view - thumb.size.height;
    float y = std::clamp(local.y - thumb.size.height / 2, 0.0f, travel);
    setOffset({0, travel > 0 ? y / travel * maxOffset() : 0});
  }
  dragging_ = true;
  dragStartY_ = local.y;
  // Read after any jump above, so the drag carries on from the new offset.
  dragStartOffset_ = offset_.y;
  return true;
}

void Scroll::mouseDrag(const MouseEvent& event) {
  if (!dragging_) return;
  Point local = event.position - absolutePosition();
  float travel = size().height - barThumb().size.height;
  if (travel <= 0) return;
  // Measured from the press, not from the last event, so rounding does not add up. With a travel
  // of 150 and a largest offset of 600, moving 15 units scrolls 60.
  float delta = (local.y - dragStartY_) / travel * maxOffset();
  setOffset({0, std::clamp(dragStartOffset_ + delta, 0.0f, maxOffset())});
}

void Scroll::mouseUp(const MouseEvent&) {
  dragging_ = false;
}

}  // namespace pyx::toolkit
