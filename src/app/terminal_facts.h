// What the modes ask the terminal before they draw: its background (for the "auto" theme) and
// whether and how it draws pictures, in one round trip, so that a terminal that answers nothing
// costs the wait once.
#pragma once

#include <string>
#include <string_view>

#include "termimage/termimage.h"

namespace pyx::app {

struct TerminalFacts {
  std::string theme = "dark";  // "dark" or "light"
  termimage::Protocol protocol = termimage::Protocol::None;
  termimage::CellSize cell = termimage::kDefaultCellSize;
  termimage::Rgb background;  // what translucent sixel pixels are shown over
  int rows = 0;               // the screen's height in cells; 0 when unknown
  int columns = 0;
};

// Whether pictures are wanted at all: the -images flag, unless PYX_IMAGES says 0, false or off.
bool picturesWanted(bool flag);

// The facts: the theme as resolveTheme settles it, the terminal asked only when `ask` (it shows
// the output, and nothing else reads it meanwhile); pictures judged only when `pictures`, and
// only for standard output on a terminal.
TerminalFacts askTerminal(std::string_view theme, bool ask, bool pictures);

}  // namespace pyx::app
