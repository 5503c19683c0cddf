#include "sys/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

// Sets (or, given null, removes) an environment variable for one scope.
struct Env {
  std::string name;
  std::optional<std::string> old;
  Env(std::string n, const char* value) : name(std::move(n)) {
    if (const char* v = std::getenv(name.c_str())) old = v;
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~Env() {
    if (old) {
      setenv(name.c_str(), old->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
};

// $BROWSER names one program, else the known ones on the search path are tried.
TEST(OpenExternally, UsesBrowserOrTheFirstKnownProgram) {
  testing::TempDir dir;
  dir.write("bin/firefox", "#!/bin/sh\necho \"$1\" > \"$PWD/firefox.out\"\n");
  ::chmod((dir / "bin/firefox").c_str(), 0755);
  Env path("PATH", (dir.path() + "/bin").c_str());
  {
    Env browser("BROWSER", "");
    EXPECT_TRUE(openExternally("https://a.example/").has_value());
    for (int i = 0; i < 500 && ::access((dir / "firefox.out").c_str(), F_OK) != 0; ++i)
      ::usleep(10000);
    EXPECT_EQ(::access((dir / "firefox.out").c_str(), F_OK), 0);
  }
  {
    Env browser("BROWSER", "my browser --new-window");  // one name, never split
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "start my browser --new-window: no such file or directory");
  }
  {
    Env browser("BROWSER", nullptr);
    Env empty("PATH", dir.path().c_str());
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "no browser found (set $BROWSER)");
  }
}

}  // namespace
}  // namespace pyx::sys
