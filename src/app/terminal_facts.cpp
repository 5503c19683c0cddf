/*
 * Gathers the facts needed before drawing: theme, picture protocol, cell size, screen size and
 * background. The environment is consulted first, and only what it leaves open becomes a query.
 * The queries go out together, and their replies then feed both the theme and the picture choice.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/run.h"
#include "app/terminal_facts.h"
#include "termrender/ansi.h"
#include "termrender/colour.h"
#include "termui/terminal_query.h"

namespace pyx::app {

namespace {

// The background a style is made for, when the terminal did not tell its own.
constexpr std::uint32_t kDarkBackground = 0x000000;
constexpr std::uint32_t kLightBackground = 0xFFFFFF;

// Splits 0xRRGGBB by shifting and cutting to a byte: 0x123456 gives 0x12, 0x34, 0x56.
termimage::Rgb rgb(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

termimage::WindowSize windowSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace

// The variable can only turn pictures off, never back on after the flag. The match is exact, so
// "OFF" or an empty value leaves them on.
bool picturesWanted(bool flag) {
  if (!flag) return false;
  const char* value = std::getenv("PYX_IMAGES");
  if (!value) return true;
  const std::string_view setting(value);
  return !(setting == "0" || setting == "false" || setting == "off" || setting == "no");
}

TerminalFacts askTerminal(std::string_view theme, bool ask, bool pictures) {
  TerminalFacts facts;
  const bool fixed = theme == "dark" || theme == "light";
  if (fixed) facts.theme = std::string(theme);
  const char* colorfgbg = std::getenv("COLORFGBG");
  if (!fixed && colorfgbg && *colorfgbg) {
    facts.theme = termrender::lightBackground() ? "light" : "dark";
  }
  // A fixed theme or a filled COLORFGBG already settles the theme, so the background is not asked
  // for then.
  const bool askTheme = !fixed && !(colorfgbg && *colorfgbg) && ask;
  const termimage::Environment env =
      termimage::processEnvironment(pictures, ask && ::isatty(STDOUT_FILENO) != 0);
  const termimage::WindowSize window = windowSize();
  facts.rows = window.rows;
  facts.columns = window.columns;

  std::vector<std::string_view> queries;
  if (askTheme) queries.push_back(termui::kBackgroundQuery);
  for (const std::string_view query : termimage::queries(env)) queries.push_back(query);
  std::optional<std::uint32_t> background;
  termimage::Replies replies;
  // With no queries, or no answer, replies stays as constructed and the choices below rest on the
  // environment and window size.
  if (!queries.empty() && !termui::dumbTerminal()) {
    if (const auto answer = termui::queryTerminal(queries)) {
      std::string bytes;
      for (const std::string& reply : answer->replies) {
        // The first reply that reads as a colour is kept; all of them are still joined, because
        // parseReplies takes one string.
        if (!background) background = termui::colourReply(reply, 11);
        bytes += reply;
      }
      replies = termimage::parseReplies(bytes);
    }
  }
  if (askTheme && background)
    facts.theme = termrender::isLightColour(*background) ? "light" : "dark";
  facts.protocol = termimage::choose(env, replies);
  facts.cell = termimage::cellSize(replies, window);
  // This has to follow the theme decision, since without a reported colour the theme picks black
  // or white.
  facts.background =
      rgb(background.value_or(facts.theme == "light" ? kLightBackground : kDarkBackground));
  return facts;
}

std::string resolveTheme(std::string_view theme, bool askTerminal) {
  // The parameter hides the function of the same name, hence the app:: qualifier.
  return app::askTerminal(theme, askTerminal, false).theme;
}

}  // namespace pyx::app
