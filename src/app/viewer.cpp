#include "tui/viewer.h"
#include "app/modes.h"
#include "app/run.h"

namespace pyx::app {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            tui::OpenGUIFunc openGUI) {
  // Settled before the viewer takes the terminal: the answer comes from the terminal itself.
  const std::string theme = resolveTheme(options.theme, true);
  return tui::runViewer(docs, theme, options.width, options.line, std::move(openGUI));
}

}  // namespace pyx::app
