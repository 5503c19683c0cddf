// Internal: the window's painter, on the draw lists of Dear ImGui (which the OpenGL backend then
// renders); glyph runs go through the window's fonts.
#pragma once

#include <imgui.h>

#include "toolkit/painter.h"

namespace pyx::toolkit::detail {

class FontSystem;

class ImGuiPainter final : public Painter {
 public:
  ImGuiPainter(ImDrawList& list, FontSystem& fonts) : list_(list), fonts_(fonts) {}

  void fillRect(const Rect& px, Color color, float radius) override;
  void strokeRect(const Rect& px, Color color, float thickness, float radius) override;
  void line(Point from, Point to, Color color, float thickness) override;
  void triangle(Point a, Point b, Point c, Color color) override;
  void image(std::uintptr_t texture, const Rect& px, Color tint) override;
  void run(const GlyphRun& run, Point topLeft, float scale, Color color) override;
  void pushClip(const Rect& px) override;
  void popClip() override;

 private:
  ImDrawList& list_;
  FontSystem& fonts_;
};

inline ImU32 toImColor(Color c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

}  // namespace pyx::toolkit::detail
