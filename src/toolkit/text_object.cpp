/*
 * Shows one unwrapped piece of text held as a single segment. The setters change the segment or a
 * field and call refresh(), which reaches invalidate() and drops the cached layout;
 * currentLayout() rebuilds it when next measured or laid out. draw() is const and paints cached_
 * as it stands, so layout() has to run after a change and before drawing.
 */
#include "toolkit/text_object.h"

#include "toolkit/draw_context.h"
#include "toolkit/rich_text.h"

namespace pyx::toolkit {

// segment() casts the first entry to TextSegment unchecked, so the list must keep this one
// segment, of this type, for the widget's whole life.
TextObject::TextObject(std::string text, Color color, float size) : color_(color), size_(size) {
  segments_.push_back(std::make_unique<TextSegment>(std::move(text), TextStyle::paragraph()));
}

void TextObject::setText(std::string text) {
  segment().text = std::move(text);
  refresh();
}

void TextObject::setColor(Color color) {
  color_ = color;
  refresh();
}

void TextObject::setSize(float size) {
  size_ = size;
  refresh();
}

void TextObject::setMonospace(bool monospace) {
  segment().style.monospace = monospace;
  refresh();
}

void TextObject::setBold(bool bold) {
  segment().style.bold = bold;
  refresh();
}

void TextObject::setAlignment(Alignment alignment) {
  segment().style.alignment = alignment;
  refresh();
}

void TextObject::invalidate() {
  laidOut_ = false;
}

const TextLayout& TextObject::currentLayout() {
  // Has to come before the test of laidOut_: when the context's generation has moved on, it calls
  // invalidate(), which clears that flag.
  syncCaches();
  if (!laidOut_) {
    TextLayoutOptions options;
    options.wrapping = Wrapping::Off;
    options.textSize = size_;
    cached_ = layoutSegments(segments_, options, theme(), textMeasurer());
    laidOut_ = true;
  }
  return cached_;
}

Size TextObject::measureMinSize() {
  return currentLayout().size;
}

void TextObject::layout() {
  // The result is dropped on purpose; the call is made to fill cached_ for draw().
  currentLayout();
}

void TextObject::draw(DrawContext& ctx) const {
  const TextLayout& layout = cached_;
  float offset = 0;
  Alignment alignment = segment().style.alignment;
  // In a width of 100, a text 40 wide starts at 30 when centred and at 60 when trailing. Text
  // wider than the widget gives a negative offset, which is raised to 0 below so that its
  // beginning stays in view.
  if (alignment == Alignment::Center) offset = (size().width - layout.size.width) / 2;
  if (alignment == Alignment::Trailing) offset = size().width - layout.size.width;
  // Vertically centred in whatever height the layout gives it, or on the other text's baseline.
  Point at{std::max(0.0f, offset), std::max(0.0f, (size().height - layout.size.height) / 2)};
  if (baselineOf_ && !layout.lines.empty()) {
    if (std::optional<float> baseline = baselineOf_->firstBaseline()) {
      // Both baselines are compared in absolute coordinates, as the two widgets may have different
      // parents. With the other baseline at 24, this widget at 12 and its own first baseline at
      // 10, the text starts at 2.
      float there = baselineOf_->absolutePosition().y + *baseline;
      at.y = there - absolutePosition().y - layout.lines.front().baseline;
    }
  }
  for (const GlyphRun& run : layout.runs) ctx.run(run, at, color_);
}

}  // namespace pyx::toolkit
