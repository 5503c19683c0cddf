/*
 * Checks that creating the app without a usable display returns an error with a readable message.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/scoped_env.h"
#include "toolkit/platform/app.h"

namespace pyx::toolkit {
namespace {

TEST(AppTest, NoDisplayIsAClearError) {
  // A null value and an empty string must both give the same message.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    testing::ScopedEnv display("DISPLAY", value);
    auto app = App::create("org.example.test");
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().message, "cannot open the window: no display (DISPLAY is not set)");
  }
}

TEST(AppTest, ADisplayThatCannotBeOpenedIsAClearError) {
  testing::ScopedEnv display("DISPLAY", ":987654");
  auto app = App::create("org.example.test");
  ASSERT_FALSE(app);
  const std::string& message = app.error().message;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix; the
  // rest of the wording is left open.
  EXPECT_EQ(message.rfind("cannot open the window: ", 0), 0u) << message;
  EXPECT_NE(message.find(":987654"), std::string::npos) << message;  // GLFW names the display
}

}  // namespace
}  // namespace pyx::toolkit
