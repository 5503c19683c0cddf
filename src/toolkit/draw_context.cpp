/*
 * Turns drawing calls in a widget's own coordinates into painter calls in pixels. origin_, clip_
 * and the mouse are kept in absolute unscaled units, and the scale is applied only on the way to
 * the painter. drawChild() moves the origin down the tree, while pushClip() and popClip() must be
 * paired around what they clip. Without a painter the origin and clip are still tracked, but
 * nothing is drawn.
 */
#include "toolkit/draw_context.h"

#include <algorithm>

#include "toolkit/painter.h"
#include "toolkit/text_layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

DrawContext::DrawContext(Painter* painter, float scale, Rect clip, const Theme& theme,
                         Variant variant)
    : painter_(painter), scale_(scale), clip_(clip), theme_(&theme), variant_(variant) {}

void DrawContext::setMouse(std::optional<Point> mouse, const Widget* captured) {
  mouse_ = mouse;
  captured_ = captured;
}

bool DrawContext::hovered(const Rect& local) const {
  if (!mouse_) return false;
  Point p = *mouse_ - origin_;
  // The clip test keeps a widget that is scrolled out of view from reacting to a mouse over its
  // hidden part.
  return local.contains(p) && clip_.contains(*mouse_);
}

std::optional<Point> DrawContext::localMouse() const {
  if (!mouse_ || !clip_.contains(*mouse_)) return std::nullopt;
  return *mouse_ - origin_;
}

Rect DrawContext::toPixels(const Rect& local) const {
  Point a = toPixels(local.origin);
  return {a, {local.size.width * scale_, local.size.height * scale_}};
}

void DrawContext::fillRect(const Rect& local, Color color, float radius) const {
  if (color.a == 0 || !painter_) return;
  painter_->fillRect(toPixels(local), color, radius * scale_);
}

void DrawContext::strokeRect(const Rect& local, Color color, float thickness, float radius) const {
  if (color.a == 0 || thickness <= 0 || !painter_) return;
  painter_->strokeRect(toPixels(local), color, thickness * scale_, radius * scale_);
}

void DrawContext::line(Point from, Point to, Color color, float thickness) const {
  if (color.a == 0 || !painter_) return;
  painter_->line(toPixels(from), toPixels(to), color, thickness * scale_);
}

void DrawContext::triangle(Point a, Point b, Point c, Color color) const {
  if (color.a == 0 || !painter_) return;
  painter_->triangle(toPixels(a), toPixels(b), toPixels(c), color);
}

void DrawContext::image(std::uintptr_t texture, const Rect& local, Color tint) const {
  if (!painter_ || texture == 0) return;
  painter_->image(texture, toPixels(local), tint);
}

void DrawContext::run(const GlyphRun& run, Point at, Color color) const {
  if (!painter_) return;
  painter_->run(run, toPixels(at), scale_, color);
}

void DrawContext::text(const TextLayout& layout, Point at) const {
  if (!painter_) return;
  // Only the lines inside the clip are drawn; lines are in vertical order.
  float top = clip_.top() - origin_.y - at.y;
  float bottom = clip_.bottom() - origin_.y - at.y;
  // Binary search for the first line that ends below the clip's top. With the clip from 100 to
  // 200, origin_.y 40 and at.y 10, top is 50 and bottom 150: a line from 30 to 50 is skipped, and
  // the loop stops at a line starting at 150.
  auto first = std::partition_point(layout.lines.begin(), layout.lines.end(),
                                    [&](const TextLine& l) { return l.top + l.height <= top; });
  for (auto it = first; it != layout.lines.end() && it->top < bottom; ++it) {
    for (std::uint32_t i = 0; i < it->runCount; ++i) {
      const GlyphRun& r = layout.runs[it->firstRun + i];
      // The colour is looked up at drawing time, so one layout can be drawn under different
      // themes.
      run(r, at, color(colorNameOf(r)));
    }
  }
}

void DrawContext::drawChild(const Widget& child) {
  Point saved = origin_;
  origin_ = origin_ + child.position();
  // A child wholly outside the clip is skipped with its whole subtree.
  if (Rect{origin_, child.size()}.intersects(clip_)) child.draw(*this);
  origin_ = saved;
}

void DrawContext::pushClip(const Rect& local) {
  clipStack_.push_back(clip_);
  clip_ = clip_.intersection({origin_ + local.origin, local.size});
  // The painter gets the clip already intersected with the outer one, in pixels.
  if (painter_) {
    painter_->pushClip({{clip_.left() * scale_, clip_.top() * scale_},
                        {clip_.size.width * scale_, clip_.size.height * scale_}});
  }
}

void DrawContext::popClip() {
  // Returns before reaching the painter too, so its clip stack stays level with this one.
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
  if (painter_) painter_->popClip();
}

}  // namespace pyx::toolkit
