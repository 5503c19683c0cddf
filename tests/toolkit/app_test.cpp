/*
 * Checks that creating the app fails with a readable message when no display can be opened, and
 * leaves no current app behind. Each test sets DISPLAY through a scoped guard, so the old
 * environment returns even when an assertion ends the test early.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/app.h"

namespace pyx::toolkit {
namespace {

// Sets DISPLAY for one test and puts the old value back.
class DisplayIs {
 public:
  explicit DisplayIs(const char* value) {
    // Copied into a string at once, because the pointer from getenv may not survive the setenv or
    // unsetenv that follows.
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    if (value) {
      setenv("DISPLAY", value, 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  ~DisplayIs() {
    if (old_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

TEST(AppTest, NoDisplayIsAClearError) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    DisplayIs display(value);
    auto app = App::create("org.example.test");
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().message, "cannot open the window: no display (DISPLAY is not set)");
    EXPECT_EQ(App::current(), nullptr);
  }
}

TEST(AppTest, ADisplayThatCannotBeOpenedIsAClearError) {
  DisplayIs display(":987654");
  auto app = App::create("org.example.test");
  ASSERT_FALSE(app);
  const std::string& message = app.error().message;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(message.rfind("cannot open the window: ", 0), 0u) << message;
  EXPECT_NE(message.find(":987654"), std::string::npos) << message;  // GLFW names the display
  EXPECT_EQ(App::current(), nullptr);
}

}  // namespace
}  // namespace pyx::toolkit
