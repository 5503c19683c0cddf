/*
 * Tests program lookup and detached starts with small shell scripts written to a temporary
 * directory. SearchPath points PATH at that directory for the length of a test, and both
 * findProgram and startDetached then look there. A detached program cannot be waited for, so the
 * script leaves a report file that the test polls for.
 */
#include "sys/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

using namespace std::chrono_literals;

void writeScript(const testing::TempDir& dir, const std::string& name, const std::string& body,
                 bool executable = true) {
  dir.write(name, "#!/bin/sh\n" + body);
  ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
}

// Polls every 10 ms for up to 10 seconds. If the file never appears the result is an empty string,
// so the caller's comparisons fail instead of the test hanging.
std::string waitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets PATH for one test and puts it back afterwards.
struct SearchPath {
  std::string old;
  explicit SearchPath(const std::string& value) {
    if (const char* path = std::getenv("PATH")) old = path;
    // The last argument lets setenv replace the present value. The change holds for the whole
    // process and is inherited by programs started from it.
    setenv("PATH", value.c_str(), 1);
  }
  ~SearchPath() { setenv("PATH", old.c_str(), 1); }
};

TEST(Process, FindsProgramsOnTheSearchPathOnly) {
  testing::TempDir dir;
  writeScript(dir, "bin/tool", "exit 0\n");
  writeScript(dir, "bin/plain", "exit 0\n", false);
  dir.mkdir("bin/folder");
  // The first entry does not exist, so the lookup must go on to the next one.
  SearchPath path("/nonexistent:" + dir.path() + "/bin");

  EXPECT_EQ(findProgram("tool"), dir.path() + "/bin/tool");
  EXPECT_EQ(findProgram("plain"), std::nullopt);   // not executable
  EXPECT_EQ(findProgram("folder"), std::nullopt);  // a directory
  EXPECT_EQ(findProgram("missing"), std::nullopt);
  EXPECT_EQ(findProgram(""), std::nullopt);
  // A name with a slash is a path, not looked up.
  EXPECT_EQ(findProgram(dir.path() + "/bin/tool"), dir.path() + "/bin/tool");
  // A relative path comes back as given and is not made absolute.
  EXPECT_EQ(findProgram("bin/tool"), "bin/tool");
}

TEST(Process, StartsDetachedWithNullStreamsAndLeavesNoChild) {
  testing::TempDir dir;
  // Records its argument, its session and where its standard streams go.
  writeScript(dir, "bin/browser",
              "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
              "session=$(cut -d' ' -f6 /proc/$$/stat)\n"
              "printf '%s\\n' \"$#:$1\" \"$session\" \"$streams\" > \"$PWD/report.tmp\"\n"
              "mv \"$PWD/report.tmp\" \"$PWD/report\"\n");
  // The system directories stay on the path because the script itself calls readlink, cut and mv.
  SearchPath path(dir.path() + "/bin:/usr/bin:/bin");

  ASSERT_TRUE(startDetached("browser", {"https://example.com/a b"}).has_value());
  // The script writes report.tmp and renames it, so once report exists it is complete.
  const std::string report = waitForFile(dir / "report");
  std::istringstream lines(report);
  std::string args, session, in, out, err;
  std::getline(lines, args);
  // The sixth field of /proc/PID/stat is the session id; a program still in the test's session
  // would print the same number as getsid(0).
  std::getline(lines, session);
  std::getline(lines, in);
  std::getline(lines, out);
  std::getline(lines, err);
  EXPECT_EQ(args, "1:https://example.com/a b");  // one argument, never split by a shell
  EXPECT_NE(session, std::to_string(getsid(0)));
  EXPECT_EQ(in, "/dev/null");
  EXPECT_EQ(out, "/dev/null");
  EXPECT_EQ(err, "/dev/null");
  // The middle process was reaped and the program is not our child: nothing left to wait for.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Process, ReportsProgramsThatCannotStart) {
  testing::TempDir dir;
  writeScript(dir, "plain", "exit 0\n", false);
  SearchPath path(dir.path());

  // The failure happens when the program is executed, yet it must reach the caller as an error of
  // startDetached.
  auto missing = startDetached("no-such-browser", {"x"});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "start no-such-browser: no such file or directory");

  auto denied = startDetached(dir / "plain", {"x"});
  ASSERT_FALSE(denied.has_value());
  EXPECT_EQ(denied.error().message, "start " + (dir / "plain") + ": permission denied");
}

}  // namespace
}  // namespace pyx::sys
