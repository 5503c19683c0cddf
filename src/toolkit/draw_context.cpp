#include "toolkit/draw_context.h"

#include <imgui.h>

#include "toolkit/text_layout.h"
#include "toolkit/text_painter.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

using detail::toImColor;

DrawContext::DrawContext(ImDrawList* drawList, detail::TextPainter* painter, float scale, Rect clip,
                         const Theme& theme, Variant variant)
    : drawList_(drawList),
      painter_(painter),
      scale_(scale),
      clip_(clip),
      theme_(&theme),
      variant_(variant) {}

void DrawContext::setMouse(std::optional<Point> mouse, const Widget* captured) {
  mouse_ = mouse;
  captured_ = captured;
}

bool DrawContext::hovered(const Rect& local) const {
  if (!mouse_) return false;
  Point p = *mouse_ - origin_;
  return local.contains(p) && clip_.contains(*mouse_);
}

std::optional<Point> DrawContext::localMouse() const {
  if (!mouse_ || !clip_.contains(*mouse_)) return std::nullopt;
  return *mouse_ - origin_;
}

void DrawContext::fillRect(const Rect& local, Color color, float radius) const {
  if (color.a == 0 || !drawList_) return;
  Point a = toPixels(local.origin);
  Point b = toPixels({local.right(), local.bottom()});
  drawList_->AddRectFilled({a.x, a.y}, {b.x, b.y}, toImColor(color), radius * scale_);
}

void DrawContext::strokeRect(const Rect& local, Color color, float thickness, float radius) const {
  if (color.a == 0 || thickness <= 0 || !drawList_) return;
  // ImGui strokes centred on the edge; inset by half the thickness to stay inside.
  float half = thickness / 2;
  Point a = toPixels({local.left() + half, local.top() + half});
  Point b = toPixels({local.right() - half, local.bottom() - half});
  drawList_->AddRect({a.x, a.y}, {b.x, b.y}, toImColor(color), radius * scale_, 0,
                     thickness * scale_);
}

void DrawContext::line(Point from, Point to, Color color, float thickness) const {
  if (color.a == 0 || !drawList_) return;
  Point a = toPixels(from);
  Point b = toPixels(to);
  drawList_->AddLine({a.x, a.y}, {b.x, b.y}, toImColor(color), thickness * scale_);
}

void DrawContext::triangle(Point a, Point b, Point c, Color color) const {
  if (color.a == 0 || !drawList_) return;
  Point pa = toPixels(a);
  Point pb = toPixels(b);
  Point pc = toPixels(c);
  drawList_->AddTriangleFilled({pa.x, pa.y}, {pb.x, pb.y}, {pc.x, pc.y}, toImColor(color));
}

void DrawContext::image(std::uintptr_t texture, const Rect& local, Color tint) const {
  if (!drawList_ || texture == 0) return;
  Point a = toPixels(local.origin);
  Point b = toPixels({local.right(), local.bottom()});
  drawList_->AddImage(reinterpret_cast<ImTextureID>(texture), {a.x, a.y}, {b.x, b.y}, {0, 0},
                      {1, 1}, toImColor(tint));
}

void DrawContext::run(const GlyphRun& run, Point at, Color color) const {
  if (!drawList_ || !painter_) return;
  Point p = toPixels(at);
  painter_->drawRun(*drawList_, run, {p.x, p.y}, scale_, toImColor(color));
}

void DrawContext::text(const TextLayout& layout, Point at) const {
  if (!drawList_ || !painter_) return;
  // Only the lines inside the clip are drawn; lines are in vertical order.
  float top = clip_.top() - origin_.y - at.y;
  float bottom = clip_.bottom() - origin_.y - at.y;
  auto first = std::partition_point(layout.lines.begin(), layout.lines.end(),
                                    [&](const TextLine& l) { return l.top + l.height <= top; });
  for (auto it = first; it != layout.lines.end() && it->top < bottom; ++it) {
    for (std::uint32_t i = 0; i < it->runCount; ++i) {
      const GlyphRun& r = layout.runs[it->firstRun + i];
      run(r, at, color(colorNameOf(r)));
    }
  }
}

ImFont* DrawContext::imFont(const FontKey& font, float* pixelSize) const {
  return painter_ ? painter_->font(font, scale_, pixelSize) : nullptr;
}

void DrawContext::drawChild(Widget& child) {
  Point saved = origin_;
  origin_ = origin_ + child.position();
  Rect bounds{origin_, child.size()};
  if (bounds.intersects(clip_)) {
    child.draw(*this);
  }
  origin_ = saved;
}

void DrawContext::pushClip(const Rect& local) {
  clipStack_.push_back(clip_);
  clip_ = clip_.intersection({origin_ + local.origin, local.size});
  if (drawList_) {
    ImVec2 a{clip_.left() * scale_, clip_.top() * scale_};
    ImVec2 b{clip_.right() * scale_, clip_.bottom() * scale_};
    ImGui::PushClipRect(a, b, false);
  }
}

void DrawContext::popClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
  if (drawList_) ImGui::PopClipRect();
}

}  // namespace pyx::toolkit
