// The theme the window applies to all of its content: colour roles that code highlighting
// registered in the palette get their colours from there, every other role and every size
// comes from the toolkit's themes, so the window follows the light, dark or system theme that
// the application settings hold.
#pragma once

#include <memory>

#include "gui/palette.h"
#include "toolkit/theme.h"

namespace pyx::gui {

class HighlightTheme final : public toolkit::Theme {
 public:
  HighlightTheme(std::shared_ptr<const toolkit::Theme> base, std::shared_ptr<const Palette> pal);

  // A palette name's colour; otherwise the colour of the application's current theme.
  toolkit::Color color(std::string_view role, toolkit::Variant variant) const override;
  float size(std::string_view name) const override;

 private:
  std::shared_ptr<const toolkit::Theme> base_;
  std::shared_ptr<const Palette> pal_;
};

}  // namespace pyx::gui
