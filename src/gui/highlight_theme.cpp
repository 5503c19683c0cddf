/*
 * Looks a colour up in the palette first, then in the theme the settings hold at that moment,
 * while sizes stay with base_.
 */
#include "gui/highlight_theme.h"

#include "toolkit/settings.h"

namespace pyx::gui {

HighlightTheme::HighlightTheme(std::shared_ptr<const toolkit::Theme> base,
                               std::shared_ptr<const Palette> pal)
    : base_(base ? std::move(base) : toolkit::defaultTheme()), pal_(std::move(pal)) {}

toolkit::Color HighlightTheme::color(std::string_view role, toolkit::Variant variant) const {
  if (pal_) {
    // A palette colour ignores the variant.
    if (auto c = pal_->find(role)) return *c;
  }
  return toolkit::settings().theme()->color(role, variant);
}

float HighlightTheme::size(std::string_view name) const {
  return base_->size(name);
}

}  // namespace pyx::gui
