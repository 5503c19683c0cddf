#include <gtest/gtest.h>

#include <regex>

#include "cli/options.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace pyx::app {
namespace {

using testing::runProcess;

testing::ProcessResult tui(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), PYX_TUI_BINARY);
  return runProcess(args, input);
}

TEST(Run, NoArgumentsPrintsHelpAndFails) {
  const auto r = tui({});
  EXPECT_EQ(r.out, cli::helpText);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(Run, HelpAndVersionWinOverInputs) {
  const auto help = tui({"-help", "missing.md"});
  EXPECT_EQ(help.out, cli::helpText);
  EXPECT_EQ(help.status, 0);

  const auto version = tui({"-h", "-version", "missing.md"});
  EXPECT_TRUE(std::regex_match(version.out, std::regex("pyx [0-9]{8}-[0-9a-f]{7}\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);

  // Both programs of one build carry the same version.
  EXPECT_EQ(runProcess({PYX_BINARY, "-version"}).out, version.out);
}

TEST(Run, ErrorLinesAndStatuses) {
  testing::TempDir dir;
  dir.write("a.md");
  const struct {
    std::vector<std::string> args;
    std::string err;
    int status;
  } cases[] = {
      {{"-version", "-bogus"}, "pyx: unknown flag \"-bogus\" (try pyx -help)\n", 1},
      {{"-width=-1", "a.md"}, "pyx: flag -width: -1 must be >= 0\n", 1},
      {{"nope.md"}, "pyx: nope.md: stat nope.md: no such file or directory\n", 2},
      {{"a.md", "-"}, "pyx: \"-\": stdin cannot be combined with other inputs\n", 2},
      {{"-gui", "-"},
       "pyx: this build has no window support (use the pyx binary, not pyx-tui)\n",
       1},
      {{"-gui", "a.md"},
       "pyx: this build has no window support (use the pyx binary, not pyx-tui)\n",
       1},
  };
  for (const auto& c : cases) {
    const auto r = tui(c.args);
    EXPECT_EQ(r.err, c.err) << c.args.front();
    EXPECT_EQ(r.out, "") << c.args.front();
    EXPECT_EQ(r.status, c.status) << c.args.front();
  }
}

}  // namespace
}  // namespace pyx::app
