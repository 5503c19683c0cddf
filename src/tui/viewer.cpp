#include "tui/viewer.h"

#include <malloc.h>

namespace pyx::tui {

namespace {

// Blocks at least this large get mappings of their own.
constexpr int kMapThreshold = 128 * 1024;

}  // namespace

sys::Result<void> runViewer(const std::vector<std::string>& docs, const std::string& theme,
                            std::int64_t maxWidth, std::int64_t jumpLine, OpenGUIFunc openGUI,
                            const PictureTerminal& pictures) {
  // A fixed threshold: otherwise freeing one large text raises it, and later large blocks come
  // from the heap, where what a dropped document leaves behind is not given back.
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  std::shared_ptr<PictureStore> store;
  if (pictures.protocol != termimage::Protocol::None) {
    store = std::make_shared<PictureStore>(pictures);
  }
  Model model(docs, theme, maxWidth, jumpLine, std::move(openGUI), defaultServices(store));
  termui::Options options;
  options.altScreen = true;
  options.mouseCellMotion = true;
  // The first rendering is then made for the real size, not once for COLUMNS and LINES and
  // again when the loop reports the size.
  if (auto size = termui::terminalSize(options)) model.presetSize(size->width, size->height);
  return termui::run(model, options);
}

}  // namespace pyx::tui
