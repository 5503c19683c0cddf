// The window's theme modes: "dark" and "light" force the toolkit's dark or light theme, anything
// else ("auto") takes its default theme, which follows the desktop's preference.
#pragma once

#include <string_view>

#include "toolkit/settings.h"

namespace pyx::gui {

void applyThemeMode(toolkit::Settings& settings, std::string_view mode);

}  // namespace pyx::gui
