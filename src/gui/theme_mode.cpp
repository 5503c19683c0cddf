/*
 * Picks the toolkit theme by exact, case-sensitive comparison of the mode, so "Dark" gets the
 * default theme.
 */
#include "gui/theme_mode.h"

namespace pyx::gui {

void applyThemeMode(toolkit::Settings& settings, std::string_view mode) {
  if (mode == "dark") {
    settings.setTheme(toolkit::darkTheme());
  } else if (mode == "light") {
    settings.setTheme(toolkit::lightTheme());
  } else {
    settings.setTheme(toolkit::defaultTheme());
  }
}

}  // namespace pyx::gui
