#include "tui/viewer.h"

namespace pyx::tui {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const std::string& theme,
                            std::int64_t maxWidth, std::int64_t jumpLine, OpenGUIFunc openGUI) {
  Model model(docs, theme, maxWidth, jumpLine, std::move(openGUI));
  termui::Options options;
  options.altScreen = true;
  options.mouseCellMotion = true;
  // The first rendering is then made for the real size, not once for COLUMNS and LINES and
  // again when the loop reports the size.
  if (auto size = termui::terminalSize(options)) model.presetSize(size->width, size->height);
  return termui::run(model, options);
}

}  // namespace pyx::tui
