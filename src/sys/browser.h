// Opening a web address in the reader's browser, for the terminal viewer and the window alike:
// the program named by $BROWSER, else the first of xdg-open, firefox, chromium and
// google-chrome on the executable search path, started detached and without a shell.
#pragma once

#include <string>

#include "sys/error.h"

namespace pyx::sys {

Result<void> openExternally(const std::string& target);

}  // namespace pyx::sys
