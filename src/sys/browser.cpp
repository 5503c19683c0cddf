#include "sys/browser.h"

#include <cstdlib>

#include "sys/process.h"

namespace pyx::sys {

namespace {

// Tried in this order when $BROWSER is not set.
constexpr const char* kBrowsers[] = {"xdg-open", "firefox", "chromium", "google-chrome"};

}  // namespace

Result<void> openExternally(const std::string& target) {
  // The whole value names one program; it is never split into words or given to a shell.
  if (const char* browser = std::getenv("BROWSER"); browser != nullptr && *browser != '\0') {
    return startDetached(browser, {target});
  }
  for (const char* name : kBrowsers) {
    if (findProgram(name)) return startDetached(name, {target});
  }
  return fail("no browser found (set $BROWSER)");
}

}  // namespace pyx::sys
