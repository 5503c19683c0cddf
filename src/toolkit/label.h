// A text in one style: bold, italic or monospace, in a theme size and colour role, aligned,
// with optional ellipsis truncation ("…" when it does not fit) or word wrapping. "\n" starts a
// new line. Its minimum width is the width of its text unless it wraps.
#pragma once

#include <string>

#include "toolkit/rich_text.h"

namespace pyx::toolkit {

class Label : public Widget {
 public:
  explicit Label(std::string text = {});

  const std::string& text() const { return segment().text; }
  // These change what the label shows; call refresh() afterwards (setText does it itself).
  void setText(std::string text);
  TextStyle& style() { return segment().style; }
  void setBold(bool bold) { style().bold = bold; }
  void setItalic(bool italic) { style().italic = italic; }
  void setMonospace(bool monospace) { style().monospace = monospace; }
  void setAlignment(Alignment alignment) { style().alignment = alignment; }
  void setSizeName(std::string name) { style().sizeName = std::move(name); }
  void setColorName(std::string name) { style().colorName = std::move(name); }
  void setTruncation(Truncation truncation);
  void setWrapping(Wrapping wrapping);

  void layout() override;
  void draw(DrawContext& ctx) override;

 protected:
  Size measureMinSize() override;
  float measureHeightForWidth(float width) override;
  void invalidate() override;

 private:
  TextSegment& segment() const { return *static_cast<TextSegment*>(segments_.front().get()); }
  const TextLayout& layoutFor(float width);

  Segments segments_;
  Truncation truncation_ = Truncation::Off;
  Wrapping wrapping_ = Wrapping::Off;
  float cachedWidth_ = -1;
  TextLayout cached_;
};

}  // namespace pyx::toolkit
