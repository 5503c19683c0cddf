#include "tui/viewer.h"

namespace pyx::tui {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const std::string& theme,
                            std::int64_t maxWidth, std::int64_t jumpLine, OpenGUIFunc openGUI) {
  Model model(docs, theme, maxWidth, jumpLine, std::move(openGUI));
  termui::Options options;
  options.altScreen = true;
  options.mouseCellMotion = true;
  return termui::run(model, options);
}

}  // namespace pyx::tui
