// What a widget draws with: the painter of the frame, the theme of its place in the tree, its
// absolute position and the visible area, and drawing calls that take rectangles in the
// widget's own device-independent coordinates and turn them into pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace pyx::toolkit {

class Painter;
class Widget;
struct TextLayout;
struct GlyphRun;

class DrawContext {
 public:
  // `painter` may be null: nothing is drawn.
  DrawContext(Painter* painter, float scale, Rect clip, const Theme& theme, Variant variant);

  float scale() const { return scale_; }
  // The absolute position of the widget being drawn.
  Point origin() const { return origin_; }
  // The visible area, in absolute coordinates.
  const Rect& clip() const { return clip_; }

  const Theme& theme() const { return *theme_; }
  Variant variant() const { return variant_; }
  Color color(std::string_view role) const { return theme_->color(role, variant_); }
  float themeSize(std::string_view name) const { return theme_->size(name); }

  // The mouse, when it is over this layer of the window and no other widget holds it.
  void setMouse(std::optional<Point> mouse, const Widget* captured);
  bool hovered(const Rect& local) const;
  // The mouse in the drawing widget's coordinates, when it is over this layer.
  std::optional<Point> localMouse() const;
  // The mouse was pressed on this widget and is still held.
  bool pressed(const Widget& widget) const { return captured_ == &widget; }

  // Shapes, in the drawing widget's coordinates.
  void fillRect(const Rect& local, Color color, float radius = 0) const;
  void strokeRect(const Rect& local, Color color, float thickness, float radius = 0) const;
  void line(Point from, Point to, Color color, float thickness) const;
  void triangle(Point a, Point b, Point c, Color color) const;
  void image(std::uintptr_t texture, const Rect& local, Color tint = {255, 255, 255, 255}) const;
  // The lines of a layout inside the clip, placed with the layout's top left at `at`.
  void text(const TextLayout& layout, Point at) const;
  void run(const GlyphRun& run, Point at, Color color) const;

  // Absolute device-independent coordinates to window pixels.
  float px(float units) const { return units * scale_; }
  Point toPixels(Point local) const {
    return {(origin_.x + local.x) * scale_, (origin_.y + local.y) * scale_};
  }

  void drawChild(const Widget& child);
  // Clips what follows to a rectangle of the drawing widget (intersected with the current).
  void pushClip(const Rect& local);
  void popClip();
  // Draws under another theme (theme overrides); returns the theme it replaces.
  const Theme* swapTheme(const Theme* theme) {
    const Theme* old = theme_;
    theme_ = theme;
    return old;
  }

 private:
  Rect toPixels(const Rect& local) const;

  Painter* painter_;
  float scale_;
  Rect clip_;
  std::vector<Rect> clipStack_;
  const Theme* theme_;
  Variant variant_;
  Point origin_;
  std::optional<Point> mouse_;
  const Widget* captured_ = nullptr;
};

}  // namespace pyx::toolkit
