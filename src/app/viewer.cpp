#include "tui/viewer.h"
#include "app/modes.h"
#include "app/run.h"
#include "app/terminal_facts.h"

namespace pyx::app {

sys::Result<void> runViewer(const std::vector<std::string>& docs, const cli::Options& options,
                            tui::OpenGUIFunc openGUI) {
  // Settled before the viewer takes the terminal: the answer comes from the terminal itself.
  const TerminalFacts facts = askTerminal(options.theme, true, picturesWanted(options.images));
  const tui::PictureTerminal pictures{facts.protocol, facts.cell, facts.background};
  return tui::runViewer(docs, facts.theme, options.width, options.line, std::move(openGUI),
                        pictures);
}

}  // namespace pyx::app
