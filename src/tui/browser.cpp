#include <cstdlib>

#include "sys/process.h"
#include "tui/model.h"

namespace pyx::tui {

namespace {

// Tried in this order when $BROWSER is not set.
constexpr const char* kBrowsers[] = {"xdg-open", "firefox", "chromium", "google-chrome"};

}  // namespace

sys::Result<void> openExternally(const std::string& target) {
  // The whole value names one program; it is never split into words or given to a shell.
  if (const char* browser = std::getenv("BROWSER"); browser != nullptr && *browser != '\0') {
    return sys::startDetached(browser, {target});
  }
  for (const char* name : kBrowsers) {
    if (sys::findProgram(name)) return sys::startDetached(name, {target});
  }
  return sys::fail("no browser found (set $BROWSER)");
}

}  // namespace pyx::tui
