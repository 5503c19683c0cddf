#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <regex>

#include "cli/options.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "sys/fs.h"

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

// The stand-ins that show ESC and BEL.
constexpr std::string_view kEsc = "\xE2\x90\x9B";
constexpr std::string_view kBel = "\xE2\x90\x87";

// A file that reports the given size but takes no disk space.
void writeSparse(const std::string& name, std::uint64_t size) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

TEST(Run, FileNamesCannotDriveTheTerminal) {
  testing::TempDir dir;
  // A name that would write the clipboard (OSC 52) if it reached a terminal raw.
  dir.write("d/\x1b]52;c;aGk=\x07.md", "text\n");
  dir.write("d/z.md", "zed\n");
  const auto printed = tui({"-print", "d"});
  EXPECT_EQ(printed.status, 0);
  EXPECT_NE(
      printed.out.find("=== " + std::string(kEsc) + "]52;c;aGk=" + std::string(kBel) + ".md ===\n"),
      std::string::npos)
      << printed.out;

  // A dangling link whose name recolours the terminal, reported on standard error.
  dir.mkdir("e");
  ASSERT_EQ(::symlink("missing", (dir / "e/\x1b[31mred.md").c_str()), 0);
  const auto dangling = tui({"-print", "e"});
  EXPECT_EQ(dangling.err, "pyx: open " + dir / "e/" + std::string(kEsc) +
                              "[31mred.md: no such file or directory\n");
  EXPECT_EQ(dangling.status, 2);

  // A missing file whose name would set the window title.
  const auto missing = tui({"-print", "x\x1b]0;owned\x07.md"});
  const std::string shown = "x" + std::string(kEsc) + "]0;owned" + std::string(kBel) + ".md";
  EXPECT_EQ(missing.err, "pyx: " + shown + ": stat " + shown + ": no such file or directory\n");

  for (const auto* r : {&printed, &dangling, &missing}) {
    EXPECT_EQ((r->out + r->err).find_first_of("\x1b\x07"), std::string::npos);
  }
}

TEST(Run, OutOfMemoryEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
  testing::TempDir dir;
  writeSparse("big.md", std::uint64_t{512} << 20);  // under the document limit, over the memory
  const std::string limit = "--as=" + std::to_string(256 << 20);
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{"-print", "big.md"}, 2}, {{"-o", "out.html", "big.md"}, 1}};
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"/usr/bin/prlimit", limit, PYX_TUI_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv);
    EXPECT_EQ(r.err, "pyx: out of memory\n") << c.args.front();
    EXPECT_EQ(r.status, c.status) << c.args.front();
  }
  EXPECT_FALSE(std::filesystem::exists("out.html"));
}

// The viewer runs out of memory while loading, inside the terminal loop: the line comes after
// the terminal is back on its normal screen and in cooked mode.
TEST(Run, OutOfMemoryInTheViewerRestoresTheTerminal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
  testing::TempDir dir;
  writeSparse("big.md", std::uint64_t{512} << 20);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const struct rlimit limit = {256 << 20, 256 << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    ::execl(PYX_TUI_BINARY, PYX_TUI_BINARY, "big.md", nullptr);
    ::_exit(127);
  }
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  std::string screen;
  int status = 0;
  bool exited = false;
  // The parent holds the terminal open too, so end of output is the child's exit, not EOF. A
  // viewer that stays up is a failure, not a test that waits for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (true) {
    pollfd fd = {master, POLLIN, 0};
    if (::poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (exited) break;
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the viewer did not end: " << screen;
      break;
    }
  }
  termios mode{};
  ASSERT_EQ(::tcgetattr(slave, &mode), 0);
  ::close(slave);
  ::close(master);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::size_t entered = screen.find("\x1b[?1049h");
  const std::size_t left = screen.find("\x1b[?1049l");
  const std::size_t line = screen.find("pyx: out of memory");
  ASSERT_NE(entered, std::string::npos) << screen;
  EXPECT_TRUE(left != std::string::npos && left > entered) << screen;
  EXPECT_TRUE(line != std::string::npos && line > left) << screen;
  EXPECT_TRUE((mode.c_lflag & ICANON) && (mode.c_lflag & ECHO));
}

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

// A FIFO without a writer and a link to an endless device, found in a directory, are errors
// like any unreadable document: nothing blocks and nothing grows.
TEST(PrintMode, SpecialFilesFoundInADirectoryAreNotRead) {
  testing::TempDir dir;
  dir.write("fifo/a.md", "alpha\n");
  ASSERT_EQ(::mkfifo("fifo/b.md", 0600), 0);
  dir.write("zero/a.md", "alpha\n");
  ASSERT_EQ(::symlink("/dev/zero", "zero/z.md"), 0);
  for (const std::string name : {"fifo/b.md", "zero/z.md"}) {
    const std::string folder = name.substr(0, name.find('/'));
    const auto r = runProcess({"/usr/bin/timeout", "20", PYX_TUI_BINARY, "-print", folder});
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.err, "pyx: read " + dir / name + ": not a regular file\n");
    EXPECT_NE(r.out.find("alpha"), std::string::npos) << name;
  }
}

TEST(PrintMode, StandardInputOverTheDocumentLimitIsRefused) {
  testing::TempDir dir;
  writeSparse("huge.md", sys::kMaxDocumentBytes + 1);
  const struct {
    std::string command;
    int status;
  } cases[] = {{"exec \"$0\" -print - < huge.md", 2}, {"exec \"$0\" -o out.html - < huge.md", 1}};
  for (const auto& c : cases) {
    const auto r =
        runProcess({"/usr/bin/timeout", "20", "/bin/sh", "-c", c.command, PYX_TUI_BINARY});
    EXPECT_EQ(r.err, "pyx: read /dev/stdin: larger than the 1 GiB a document may hold\n");
    EXPECT_EQ(r.status, c.status) << c.command;
  }
  EXPECT_FALSE(std::filesystem::exists("out.html"));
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
