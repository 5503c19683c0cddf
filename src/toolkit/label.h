// A text in one style: bold, italic or monospace, in a theme size and colour role, aligned,
// with optional ellipsis truncation ("…" when it does not fit) or word wrapping. "\n" starts a
// new line. Its minimum width is the width of its text unless it wraps.
#pragma once

#include <string>

#include "toolkit/rich_text.h"

namespace pyx::toolkit {

class Label : public RichText {
 public:
  explicit Label(std::string text = {});

  const std::string& text() const { return segment().text; }
  void setText(std::string text);
  // The style setters take effect at the next refresh().
  TextStyle& style() { return segment().style; }
  void setBold(bool bold) { style().bold = bold; }
  void setItalic(bool italic) { style().italic = italic; }
  void setMonospace(bool monospace) { style().monospace = monospace; }
  void setAlignment(Alignment alignment) { style().alignment = alignment; }
  void setSizeName(std::string name) { style().sizeName = std::move(name); }
  void setColorName(std::string name) { style().colorName = std::move(name); }

 private:
  TextSegment& segment() const { return *segments().front()->as<TextSegment>(); }
};

}  // namespace pyx::toolkit
