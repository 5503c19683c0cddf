/*
 * Checks which program is started for a URL by pointing PATH and BROWSER at a scratch directory,
 * where a small script plays the browser and leaves a file once it has run.
 */
#include "sys/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

// $BROWSER names one program, else the known ones on the search path are tried.
TEST(OpenExternally, UsesBrowserOrTheFirstKnownProgram) {
  testing::TempDir dir;
  // Needs only /bin/sh and its built-in echo, so it runs even with PATH cut down to bin.
  dir.write("bin/firefox", "#!/bin/sh\necho \"$1\" > \"$PWD/firefox.out\"\n");
  ::chmod((dir / "bin/firefox").c_str(), 0755);
  testing::ScopedEnv path("PATH", (dir.path() + "/bin").c_str());
  {
    testing::ScopedEnv browser("BROWSER", "");
    EXPECT_TRUE(openExternally("https://a.example/").has_value());
    // The script may still be running when the call returns, so wait up to 500 × 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && ::access((dir / "firefox.out").c_str(), F_OK) != 0; ++i)
      ::usleep(10000);
    EXPECT_EQ(::access((dir / "firefox.out").c_str(), F_OK), 0);
  }
  {
    testing::ScopedEnv browser("BROWSER", "my browser --new-window");  // one name, never split
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "start my browser --new-window: no such file or directory");
  }
  {
    testing::ScopedEnv browser("BROWSER", nullptr);
    // This directory holds bin but no program directly.
    testing::ScopedEnv empty("PATH", dir.path().c_str());
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "no browser found (set $BROWSER)");
  }
}

}  // namespace
}  // namespace pyx::sys
