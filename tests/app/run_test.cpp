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
  EXPECT_EQ(r.out, cli::kHelpText);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(Run, HelpAndVersionWinOverInputs) {
  const auto help = tui({"-help", "missing.md"});
  EXPECT_EQ(help.out, cli::kHelpText);
  EXPECT_EQ(help.status, 0);

  const auto version = tui({"-h", "-version", "missing.md"});
  EXPECT_TRUE(std::regex_match(version.out, std::regex("pyx [0-9]{8}-[0-9a-f]{7}\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);

  // Both programs of one build carry the same version.
  EXPECT_EQ(runProcess({PYX_BINARY, "-version"}).out, version.out);

  // Built from a git checkout, it names the last commit's date and hash.
  const auto git = runProcess({"/usr/bin/env", "TZ=UTC", "git", "-C", PYX_SOURCE_DIR, "log", "-1",
                               "--abbrev=7", "--date=format-local:%Y%m%d", "--format=%cd-%h"});
  if (git.status == 0 && !git.out.empty()) {
    EXPECT_EQ(version.out, "pyx " + git.out);
  }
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

namespace pyx::app {
namespace {

TEST(PrintMode, HeadersAndLineEnds) {
  testing::TempDir dir;
  dir.write("a.md", "alpha\n\n\n");
  dir.write("b.md", "beta\n");
  const auto two = tui({"-print", "a.md", "b.md"});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.err, "");
  // Output is a pipe, so no colour: the header, a blank line, the text, a blank line, ...
  const std::string expected = "=== a.md ===\n\n" + tui({"-print", "a.md"}).out +
                               "\n=== b.md ===\n\n" + tui({"-print", "b.md"}).out;
  EXPECT_EQ(two.out, expected);
  EXPECT_EQ(two.out.find('\x1b'), std::string::npos);

  const auto one = tui({"-print", "a.md"});
  EXPECT_TRUE(one.out.ends_with("alpha\n")) << one.out;
  EXPECT_FALSE(one.out.ends_with("\n\n"));
}

TEST(PrintMode, StandardInputHasNoHeader) {
  const auto piped = tui({"-print", "-"}, "# From stdin\n");
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("From stdin"), std::string::npos);
  EXPECT_EQ(piped.out.find("==="), std::string::npos);
}

TEST(PrintMode, AnUnreadableDocumentStopsAfterTheEarlierOnes) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  testing::TempDir dir;
  dir.write("ok.md", "fine\n");
  dir.write("locked.md", "secret\n");
  chmod((dir / "locked.md").c_str(), 0);
  const auto r = tui({"-print", "ok.md", "locked.md"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "pyx: open " + dir / "locked.md" + ": permission denied\n");
  EXPECT_NE(r.out.find("fine"), std::string::npos);  // the earlier document stays printed
}

TEST(ExportMode, WinsOverPrint) {
  testing::TempDir dir;
  dir.write("a.md", "# Title\n");
  const auto r = tui({"-o", "out.html", "-print", "a.md"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(std::filesystem::exists(dir / "out.html"));
}

}  // namespace
}  // namespace pyx::app
