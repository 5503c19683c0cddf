// Points, sizes and rectangles in device-independent units: one unit is one pixel at a content
// scale of 1, and the window multiplies by its scale only when it draws.
#pragma once

#include <algorithm>

namespace pyx::toolkit {

struct Point {
  float x = 0;
  float y = 0;

  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend bool operator==(Point, Point) = default;
};

struct Size {
  float width = 0;
  float height = 0;

  friend bool operator==(Size, Size) = default;
};

inline Size maxSize(Size a, Size b) {
  return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

struct Rect {
  Point origin;
  Size size;

  float left() const { return origin.x; }
  float top() const { return origin.y; }
  float right() const { return origin.x + size.width; }
  float bottom() const { return origin.y + size.height; }

  // Half-open: the left and top edges are inside, the right and bottom ones are not, so a point on
  // the border of two adjoining rectangles belongs to just one.
  bool contains(Point p) const {
    return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
  }
  // Strict comparisons: rectangles that only share an edge do not intersect.
  bool intersects(const Rect& other) const {
    return left() < other.right() && other.left() < right() && top() < other.bottom() &&
           other.top() < bottom();
  }
  // Without overlap the size is clamped to 0, not negative: x ranges 0..10 and 20..30 give left 20
  // and width 0.
  Rect intersection(const Rect& other) const {
    float l = std::max(left(), other.left());
    float t = std::max(top(), other.top());
    float r = std::min(right(), other.right());
    float b = std::min(bottom(), other.bottom());
    return {{l, t}, {std::max(0.0f, r - l), std::max(0.0f, b - t)}};
  }
  // Takes dx off both sides. The size stops at 0 but the origin still moves by all of dx; negative
  // values grow the rectangle.
  Rect inset(float dx, float dy) const {
    return {{origin.x + dx, origin.y + dy},
            {std::max(0.0f, size.width - 2 * dx), std::max(0.0f, size.height - 2 * dy)}};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace pyx::toolkit
