// Work on other threads may still be running when the program exits: the rest of a long
// document parsing when the window closes, a page rendering when the terminal viewer quits.
// The patterns and tables that such work reads must outlive the static destructors that exit
// runs, or quitting at the wrong moment crashes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "doc/text.h"
#include "highlight/highlight.h"
#include "termrender/style.h"

namespace pyx {
namespace {

TEST(ExitTest, WorkOnOtherThreadsOutlivesTheExit) {
  EXPECT_EXIT(
      {
        static std::atomic<bool> going{false};
        std::thread([] {
          const highlight::Lexer& lexer = highlight::chooseLexer("python", "");
          for (;;) {
            (void)doc::slug("A Heading, with  words");
            (void)highlight::tokenise(lexer, "def f(x):\n    return x  # note\n");
            (void)highlight::styleNamed("monokai");
            (void)termrender::styleNamed("dark");
            going = true;
          }
        }).detach();
        while (!going) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pyx
