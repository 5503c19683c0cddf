// How the document view marks an alert: the colour role of its kind and a small icon drawn
// with lines in that colour (a circled "i" for a note, a light bulb for a tip, a speech bubble
// for important, a triangle for a warning, an octagon for caution), the same shapes the
// exported page draws.
#pragma once

#include <string_view>

#include "markdown/node.h"
#include "toolkit/widget.h"

namespace pyx::gui {

// "alertNote", "alertTip", "alertImportant", "alertWarning" or "alertCaution".
std::string_view alertColorRole(md::AlertType type);

// The icon of one kind of alert in a square `size` units wide, in the theme's colour for it
// when drawn.
class AlertIcon final : public toolkit::Widget {
 public:
  AlertIcon(md::AlertType type, float size) : type_(type), side_(size) {}

  md::AlertType type() const { return type_; }
  void draw(toolkit::DrawContext& ctx) const override;

 protected:
  toolkit::Size measureMinSize() override { return {side_, side_}; }

 private:
  md::AlertType type_;
  float side_;
};

}  // namespace pyx::gui
