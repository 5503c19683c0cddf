// What a DrawContext draws with, in window pixels. The window's painter puts shapes, pictures
// and glyph runs on the frame's draw lists; without a window there is none and nothing is
// drawn, so that trees lay out and run headless.
#pragma once

#include <cstdint>

#include "toolkit/color.h"
#include "toolkit/geometry.h"

namespace pyx::toolkit {

struct GlyphRun;

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void fillRect(const Rect& px, Color color, float radius) = 0;
  // Inside the rectangle, `thickness` pixels wide.
  virtual void strokeRect(const Rect& px, Color color, float thickness, float radius) = 0;
  virtual void line(Point from, Point to, Color color, float thickness) = 0;
  virtual void triangle(Point a, Point b, Point c, Color color) = 0;
  virtual void image(std::uintptr_t texture, const Rect& px, Color tint) = 0;
  // `topLeft` is the pixel position of the run's left edge on its layout's top; the baseline
  // lies run.baseline units below it, at `scale` pixels a unit.
  virtual void run(const GlyphRun& run, Point topLeft, float scale, Color color) = 0;
  virtual void pushClip(const Rect& px) = 0;
  virtual void popClip() = 0;
};

}  // namespace pyx::toolkit
