/*
 * Paints a widget's whole area as a fill with an outline over it; each setter stores its value and
 * calls refresh(), even when the value is unchanged.
 */
#include "toolkit/rectangle.h"

#include "toolkit/draw_context.h"

namespace pyx::toolkit {

Rectangle::Rectangle(Color fill) : fill_(fill) {}

void Rectangle::setFillColor(Color color) {
  fill_ = color;
  refresh();
}

void Rectangle::setStrokeColor(Color color) {
  stroke_ = color;
  refresh();
}

void Rectangle::setStrokeWidth(float width) {
  strokeWidth_ = width;
  refresh();
}

void Rectangle::setCornerRadius(float radius) {
  radius_ = radius;
  refresh();
}

void Rectangle::draw(DrawContext& ctx) const {
  // Starts at the widget's own origin, not its absolute position.
  Rect r{{}, size()};
  ctx.fillRect(r, fill_, radius_);
  // Comes after the fill, which would otherwise cover it; the shared radius keeps their corners
  // matched.
  ctx.strokeRect(r, stroke_, strokeWidth_, radius_);
}

}  // namespace pyx::toolkit
