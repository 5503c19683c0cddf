// A filled and/or stroked rectangle with an optional corner radius; a transparent fill or a
// zero stroke width draws nothing of that part. Its minimum size is set with setMinSize().
#pragma once

#include "toolkit/color.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class Rectangle : public Widget {
 public:
  explicit Rectangle(Color fill = Color::transparent());

  Color fillColor() const { return fill_; }
  void setFillColor(Color color);
  void setStrokeColor(Color color);
  void setStrokeWidth(float width);
  void setCornerRadius(float radius);

  void draw(DrawContext& ctx) const override;

 private:
  Color fill_;
  Color stroke_ = Color::transparent();
  float strokeWidth_ = 0;
  float radius_ = 0;
};

}  // namespace pyx::toolkit
