// A plain piece of text in a fixed colour and size (in units, not a theme name), optionally
// monospace or bold. It does not wrap and its minimum size is its text's. Beside a rich text
// (a list item's marker) it can stand on that text's first baseline, whatever the two fonts.
#pragma once

#include <string>

#include "toolkit/color.h"
#include "toolkit/text_layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class RichText;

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
  // Draws the text on the first baseline of `other`, which must outlive this widget (a sibling
  // in the same block); null goes back to centring it in its height.
  void alignBaselineWith(const RichText* other) { baselineOf_ = other; }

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
  const RichText* baselineOf_ = nullptr;
};

}  // namespace pyx::toolkit
