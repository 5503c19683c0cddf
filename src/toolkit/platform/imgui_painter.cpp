/*
 * Translates the painter's calls into commands appended to one ImGui draw list, in call order, so
 * later shapes cover earlier ones. The list and the fonts are held by reference and must outlive
 * the painter.
 */
#include "toolkit/platform/imgui_painter.h"

#include "toolkit/platform/font_system.h"

namespace pyx::toolkit::detail {

void ImGuiPainter::fillRect(const Rect& px, Color color, float radius) {
  list_.AddRectFilled({px.left(), px.top()}, {px.right(), px.bottom()}, toImColor(color), radius);
}

void ImGuiPainter::strokeRect(const Rect& px, Color color, float thickness, float radius) {
  // ImGui strokes centred on the edge; inset by half the thickness to stay inside.
  float half = thickness / 2;
  // For edges 10 to 20 and thickness 2, the path runs from 11 to 19 and the stroke covers exactly
  // 10 to 20.
  list_.AddRect({px.left() + half, px.top() + half}, {px.right() - half, px.bottom() - half},
                toImColor(color), radius, 0, thickness);
}

void ImGuiPainter::line(Point from, Point to, Color color, float thickness) {
  list_.AddLine({from.x, from.y}, {to.x, to.y}, toImColor(color), thickness);
}

void ImGuiPainter::triangle(Point a, Point b, Point c, Color color) {
  list_.AddTriangleFilled({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, toImColor(color));
}

void ImGuiPainter::image(std::uintptr_t texture, const Rect& px, Color tint) {
  // The corners {0, 0} and {1, 1} map the whole texture onto the rectangle; the tint multiplies
  // its colours.
  list_.AddImage(reinterpret_cast<ImTextureID>(texture), {px.left(), px.top()},
                 {px.right(), px.bottom()}, {0, 0}, {1, 1}, toImColor(tint));
}

void ImGuiPainter::run(const GlyphRun& run, Point topLeft, float scale, Color color) {
  fonts_.drawRun(list_, run, {topLeft.x, topLeft.y}, scale, toImColor(color));
}

void ImGuiPainter::pushClip(const Rect& px) {
  // True intersects with the clip in force, so a nested clip can only narrow it. Each push needs
  // its popClip.
  list_.PushClipRect({px.left(), px.top()}, {px.right(), px.bottom()}, true);
}

void ImGuiPainter::popClip() {
  list_.PopClipRect();
}

}  // namespace pyx::toolkit::detail
