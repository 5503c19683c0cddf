// A plain piece of text in a fixed colour and size (in units, not a theme name), optionally
// monospace or bold. It does not wrap and its minimum size is its text's.
#pragma once

#include <string>

#include "toolkit/color.h"
#include "toolkit/text_layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class TextObject : public Widget {
 public:
  TextObject(std::string text, Color color, float size = 14);

  const std::string& text() const { return segment().text; }
  void setText(std::string text);
  void setColor(Color color);
  void setSize(float size);
  void setMonospace(bool monospace);
  void setBold(bool bold);
  void setAlignment(Alignment alignment);

  void layout() override;
  void draw(DrawContext& ctx) const override;

 protected:
  Size measureMinSize() override;
  void invalidate() override;

 private:
  TextSegment& segment() const { return *static_cast<TextSegment*>(segments_.front().get()); }
  const TextLayout& currentLayout();

  Segments segments_;
  Color color_;
  float size_;
  bool laidOut_ = false;
  TextLayout cached_;
};

}  // namespace pyx::toolkit
