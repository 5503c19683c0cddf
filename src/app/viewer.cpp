#include "tui/viewer.h"
#include "app/modes.h"

namespace pyx::app {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            tui::OpenGUIFunc openGUI) {
  return tui::runViewer(docs, options.theme, options.width, options.line, std::move(openGUI));
}

}  // namespace pyx::app
