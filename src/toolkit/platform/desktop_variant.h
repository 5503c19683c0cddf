// Internal: the desktop's light or dark preference from the XDG desktop portal.
#pragma once

#include "toolkit/theme.h"

namespace pyx::toolkit::detail {

// Asks org.freedesktop.portal.Settings for org.freedesktop.appearance color-scheme over the
// session bus: 1 is dark, anything else (0 no preference, 2 light) and every failure light.
Variant readDesktopVariant();

}  // namespace pyx::toolkit::detail
