/*
 * Runs a FileNotifier against a real temporary directory and checks the events that file changes
 * produce. The fixture creates the notifier and adds the directory before a test changes anything,
 * since earlier changes would go unreported. Events are read in order from one queue, so what one
 * opsOf call consumes is gone for the next.
 */
#include "sys/notifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

class NotifierTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may use notifier_ without
  // checking it.
  void SetUp() override {
    auto created = FileNotifier::create();
    ASSERT_TRUE(created) << created.error().message;
    notifier_ = std::move(*created);
    ASSERT_TRUE(notifier_->add(dir_.path()));
  }

  // The operations reported for `name` until an event for `until` arrives.
  std::uint8_t opsOf(const std::string& name, const std::string& until) {
    std::uint8_t ops = 0;
    for (;;) {
      const auto item = notifier_->wait();
      if (!item) break;
      const auto* event = std::get_if<FileEvent>(&*item);
      if (!event) continue;
      // The operations are collected before the end check, so with name equal to until the closing
      // event still counts.
      if (event->path == dir_ / name) ops |= event->ops;
      if (event->path == dir_ / until) break;
    }
    return ops;
  }

  // Members are destroyed in reverse order, so the notifier goes before the directory it watches.
  testing::TempDir dir_;
  std::unique_ptr<FileNotifier> notifier_;
};

constexpr auto op(FileOp o) {
  return static_cast<std::uint8_t>(o);
}

TEST_F(NotifierTest, ReportsWhatHappensToEntriesByPath) {
  dir_.write("doc.md", "one");
  EXPECT_EQ(opsOf("doc.md", "doc.md") & op(FileOp::Create), op(FileOp::Create));
  dir_.write("doc.md", "two");  // written in place
  // A second file acts as an end mark: its event comes after those of doc.md, so none of them is
  // cut off.
  dir_.write("mark", "");
  EXPECT_TRUE(opsOf("doc.md", "mark") & op(FileOp::Write));

  // Saved the way most editors save: a new file renamed over the old one.
  dir_.write("doc.md.tmp", "three");
  ASSERT_EQ(std::rename((dir_ / "doc.md.tmp").c_str(), (dir_ / "doc.md").c_str()), 0);
  EXPECT_TRUE(opsOf("doc.md", "doc.md") & op(FileOp::Create));

  ASSERT_EQ(std::rename((dir_ / "doc.md").c_str(), (dir_ / "moved.md").c_str()), 0);
  // The old name reports Rename; the event for the new name follows and ends the loop.
  EXPECT_TRUE(opsOf("doc.md", "moved.md") & op(FileOp::Rename));
  ASSERT_EQ(::unlink((dir_ / "moved.md").c_str()), 0);
  EXPECT_TRUE(opsOf("moved.md", "moved.md") & op(FileOp::Remove));
}

TEST_F(NotifierTest, CloseEndsAWaitAtOnce) {
  auto waiting = std::async(std::launch::async, [&] { return notifier_->wait(); });
  // Gives the other thread time to block in wait, so that close has a waiter to wake.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  notifier_->close();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  EXPECT_FALSE(waiting.get().has_value());
  notifier_->close();  // a second close is harmless
  EXPECT_FALSE(notifier_->wait().has_value());
}

TEST(Notifier, AMissingDirectoryIsAnError) {
  auto notifier = FileNotifier::create();
  ASSERT_TRUE(notifier);
  const auto added = (*notifier)->add("/nonexistent/dir");
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().message, "watch /nonexistent/dir: no such file or directory");
}

}  // namespace
}  // namespace pyx::sys
