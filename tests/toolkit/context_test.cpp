#include "toolkit/context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "toolkit/settings.h"

namespace pyx::toolkit {
namespace {

TEST(ContextTest, EachContextIsItsOwnAndTheOneBeforeComesBack) {
  Context outer;
  outer.settings().setTheme(darkTheme());
  {
    Context inner;
    EXPECT_EQ(&context(), &inner);
    EXPECT_EQ(settings().theme(), defaultTheme());  // nothing carried over
  }
  EXPECT_EQ(&context(), &outer);
  EXPECT_EQ(settings().theme(), darkTheme());
}

// Work posted from other threads runs on the thread that takes it, in the order of posting,
// each post waking the loop.
TEST(ContextTest, PostedWorkRunsInOrderWhereItIsTaken) {
  Context ctx;
  std::atomic<int> wakes{0};
  ctx.queue()->setWake([&] { ++wakes; });
  std::vector<int> ran;
  std::thread::id here = std::this_thread::get_id();
  bool elsewhere = false;
  std::thread other([&, queue = ctx.queue()] {
    for (int i = 0; i < 5; ++i) {
      queue->post([&, i] {
        ran.push_back(i);
        elsewhere = elsewhere || std::this_thread::get_id() != here;
      });
    }
  });
  other.join();
  EXPECT_EQ(wakes, 5);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(ctx.runPosted());
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(elsewhere);
  // Work posted while posted work runs waits for the next turn.
  ctx.post([&] { ctx.post([&] { ran.push_back(99); }); });
  ctx.runPosted();
  EXPECT_EQ(ran.size(), 5u);
  ctx.runPosted();
  EXPECT_EQ(ran.back(), 99);
  EXPECT_FALSE(ctx.runPosted());
}

TEST(ContextTest, InputCallbacksWaitForTheEndOfTheFrame) {
  Context ctx;
  int ran = 0;
  ctx.runSoon([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  ctx.setInFrame(true);
  ctx.runSoon([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  ctx.setInFrame(false);
  ctx.runDeferred();
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace pyx::toolkit
