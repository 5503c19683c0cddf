// The document view's own layouts.
//
// - TightLines: children one under another at their heights for the full width, with no gap
//   (the lines of a code block touch). Its minimum size is the widest child's minimum width by
//   the sum of the children's minimum heights.
// - SideWidth: a fixed width (the contents sidebar): its minimum size is that width by 120,
//   and every child is placed at the top left with that width and the full height given.
#pragma once

#include "toolkit/layout.h"

namespace pyx::gui {

class TightLines final : public toolkit::Layout {
 public:
  toolkit::Size minSize(toolkit::Children children) override;
  void layout(toolkit::Children children, toolkit::Size size) override;
  float heightForWidth(toolkit::Children children, float width) override;
};

class SideWidth final : public toolkit::Layout {
 public:
  explicit SideWidth(float width) : width_(width) {}
  toolkit::Size minSize(toolkit::Children children) override;
  void layout(toolkit::Children children, toolkit::Size size) override;

  static constexpr float kMinHeight = 120;

 private:
  float width_;
};

}  // namespace pyx::gui
