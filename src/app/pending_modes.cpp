// Modes whose renderers are not part of this build yet report so instead of doing nothing.
#include "app/modes.h"
#include "app/run.h"

namespace pyx::app {

sys::Result<void> exportHTML(const std::vector<std::string>&, const cli::Options&,
                             std::string_view) {
  return sys::fail("html export is not available in this build yet");
}

sys::Result<void> printDocs(const std::vector<std::string>&, const cli::Options&) {
  return sys::fail("print mode is not available in this build yet");
}

sys::Result<void> runViewer(const std::vector<std::string>&, const cli::Options&, WindowHandOff) {
  return sys::fail("the terminal viewer is not available in this build yet");
}

}  // namespace pyx::app
