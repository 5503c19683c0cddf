// The viewer's own bytes on a terminal: what it asks the terminal, and links written as
// hyperlinks with the address a click should open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/terminal_run.h"
#include "support/temp_dir.h"
#include "termtext/escape.h"

namespace pyx::app {
namespace {

using testing::FakeTerminalOptions;
using testing::runOnTerminal;

// The text a hyperlink to `uri` shows on the screen, its looks aside; empty when there is none.
std::string linkedText(const std::string& screen, const std::string& uri) {
  const std::string start = "\x1b]8;;" + uri + "\x1b\\";
  const std::size_t from = screen.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = screen.find("\x1b]8;;\x1b\\", from + start.size());
  if (to == std::string::npos) return {};
  return termtext::stripEscapes(screen.substr(from + start.size(), to - from - start.size()));
}

TEST(ViewerOnTerminal, WritesLinksAsHyperlinksAndChoosesTheStyleFromTheAnswer) {
  testing::TempDir dir;
  dir.write("links.md",
            "# Links\n\nRead [the guide](docs/guide.md) or [the site](https://example.org/x).\n");
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

  FakeTerminalOptions options;
  options.background = "rgb:ffff/ffff/ffff";
  options.script = {{"the site", "q"}};
  const auto run = runOnTerminal({PYX_TUI_BINARY, "links.md"}, options);
  EXPECT_EQ(run.status, 0) << run.screen;
  // Asked once, before the screen is taken over, and the light style chosen from the answer.
  EXPECT_EQ(run.queries, 1);
  EXPECT_LT(run.screen.find("\x1b[c"), run.screen.find("\x1b[?1049h"));
  EXPECT_NE(run.screen.find("38;5;234"), std::string::npos);
  EXPECT_EQ(linkedText(run.screen, "file://" + std::string(host) + dir.path() + "/docs/guide.md"),
            "the guide docs/guide.md")
      << run.screen;
  EXPECT_EQ(linkedText(run.screen, "https://example.org/x"), "the site https://example.org/x")
      << run.screen;

  // A dumb terminal is not asked, and gets no hyperlinks.
  options.env = {"TERM=dumb"};
  const auto dumb = runOnTerminal({PYX_TUI_BINARY, "links.md"}, options);
  EXPECT_EQ(dumb.queries, 0);
  EXPECT_EQ(dumb.screen.find("\x1b]8"), std::string::npos);
}

}  // namespace
}  // namespace pyx::app
