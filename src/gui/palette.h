// The colours of highlighted code under made-up theme colour role names. Rich text segments
// name their colour by role only, so code highlighting registers each token colour here
// ("pyx:" and the colour in hexadecimal) and the window's HighlightTheme answers those names.
// One palette lives as long as the window; names are only ever added, and one name always
// stands for one colour. UI thread only: widgets are built and drawn there.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/color.h"

namespace pyx::gui {

class Palette {
 public:
  // The role name of a colour, registered on first use; "foreground" for no colour or a fully
  // transparent one.
  std::string nameFor(std::optional<toolkit::Color> colour);

  // The colour registered under a name, if any.
  std::optional<toolkit::Color> find(std::string_view name) const;

  std::size_t size() const { return colors_.size(); }

 private:
  std::map<std::string, toolkit::Color, std::less<>> colors_;
};

}  // namespace pyx::gui
