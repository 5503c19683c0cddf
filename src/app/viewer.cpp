#include "tui/viewer.h"
#include "app/modes.h"

namespace pyx::app {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            WindowHandOff openGUI) {
  return tui::RunViewer(docs, options.Theme, options.Width, options.Line, std::move(openGUI));
}

}  // namespace pyx::app
