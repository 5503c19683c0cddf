/*
 * Settles the theme name by trying the sources in order of cost: the fixed names, then the
 * environment, and the terminal query last, as it may have to wait for an answer.
 */
#include <array>
#include <cstdlib>

#include "app/run.h"
#include "termrender/ansi.h"
#include "termrender/colour.h"
#include "termui/terminal_query.h"

namespace pyx::app {

std::string resolveTheme(std::string_view theme, bool askTerminal) {
  if (theme == "dark" || theme == "light") return std::string(theme);
  const char* colorfgbg = std::getenv("COLORFGBG");
  if (colorfgbg && *colorfgbg) return termrender::lightBackground() ? "light" : "dark";
  if (!askTerminal) return "dark";
  if (termui::dumbTerminal()) return "dark";
  const std::array<std::string_view, 1> queries{termui::kBackgroundQuery};
  const auto answer = termui::queryTerminal(queries);
  if (!answer) return "dark";
  // Replies that do not parse as a colour are passed over; the first that does decides.
  for (const std::string& reply : answer->replies) {
    if (const auto colour = termui::colourReply(reply, 11)) {
      return termrender::isLightColour(*colour) ? "light" : "dark";
    }
  }
  return "dark";
}

}  // namespace pyx::app
