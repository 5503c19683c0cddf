// A vertical scroll area around one content widget. The content is as wide as the view (or its
// minimum width, if larger) and as high as it needs at that width. The offset is clamped to
// the content when the area is laid out (after refresh(), at the next frame): an offset past
// the end becomes the last screenful, a negative one 0. The mouse wheel scrolls it and a
// scroll bar on the right can be dragged. Only the content's children inside the view are
// drawn, so long documents cost what one screenful costs.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/widget.h"

namespace pyx::toolkit {

class Scroll : public Widget {
 public:
  explicit Scroll(std::unique_ptr<Widget> content);

  Widget& content() const { return *children().front(); }
  Point offset() const { return offset_; }
  // Takes effect at once; clamping waits for the next layout.
  void setOffset(Point offset);
  // The largest offset that still shows content: content height - view height, at least 0.
  float maxOffset() const;
  void setOnScrolled(std::function<void(Point)> fn) { onScrolled_ = std::move(fn); }

  void layout() override;
  void draw(DrawContext& ctx) const override;
  bool scrolled(const ScrollEvent& event) override;
  bool mouseDown(const MouseEvent& event) override;
  void mouseDrag(const MouseEvent& event) override;
  void mouseUp(const MouseEvent& event) override;
  Widget* hitTest(Point local) override;

  // Units scrolled per wheel notch.
  static constexpr float kWheelStep = 48;

 protected:
  Size measureMinSize() override;
  // Called after every change of the offset, by the program or the reader.
  virtual void offsetChanged() {}
  // Draws marks on the scroll bar's track, under the thumb (search hits).
  virtual void drawTrackMarks(DrawContext& /*ctx*/, const Rect& /*track*/) const {}
  Rect barTrack() const;

 private:
  Rect barThumb() const;
  void applyOffset();

  Point offset_;
  std::function<void(Point)> onScrolled_;
  bool dragging_ = false;
  float dragStartY_ = 0;
  float dragStartOffset_ = 0;
};

}  // namespace pyx::toolkit
