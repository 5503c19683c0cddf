// What the watcher makes of file events, fed to it by the test: no waiting for the kernel.
#include "gui/watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace pyx::gui {
namespace {

sys::FileEvent event(const std::string& path, std::initializer_list<sys::FileOp> ops) {
  sys::FileEvent e{path, 0};
  for (sys::FileOp op : ops) e.ops |= static_cast<std::uint8_t>(op);
  return e;
}

TEST(WatcherTest, OnlyChangesOfTheShownFileCount) {
  testing::TempDir dir;
  dir.write("a.md", "# A\n");
  WatchPlan plan = planWatch(dir / "a.md");
  EXPECT_EQ(plan.dirs, std::vector<std::string>{dir.path()});
  using sys::FileOp;
  struct Case {
    sys::FileEvent event;
    bool reported;
  };
  const std::vector<Case> cases = {
      {event(dir / "a.md", {FileOp::Write}), true},
      {event(dir / "a.md", {FileOp::Create}), true},  // a save that renames a new file over it
      {event(dir / "other.md", {FileOp::Write}), false},
      {event(dir / "a.md", {FileOp::Attribute}), false},
      {event(dir / "a.md", {FileOp::Remove}), false},  // deleted: nothing to show, nothing said
  };
  for (const Case& c : cases) {
    auto msg = reactTo(plan, c.event);
    EXPECT_EQ(msg.has_value(), c.reported) << c.event.path << " " << int(c.event.ops);
    if (!msg) continue;
    EXPECT_EQ(msg->path, dir / "a.md");
    ASSERT_TRUE(msg->stamp.has_value());
    EXPECT_EQ(msg->stamp, *stampOf(dir / "a.md"));
  }
  // Moved away: reported, with the reason it cannot be examined.
  std::filesystem::rename(dir / "a.md", dir / "b.md");
  auto moved = reactTo(plan, event(dir / "a.md", {FileOp::Rename}));
  ASSERT_TRUE(moved.has_value());
  EXPECT_FALSE(moved->stamp.has_value());
  EXPECT_NE(moved->error.find("a.md"), std::string::npos) << moved->error;
}

// A document opened through a symbolic link follows its target: the target's folder is watched
// too, and a write there is reported for the document.
TEST(WatcherTest, ALinkedDocumentFollowsItsTarget) {
  testing::TempDir dir;
  dir.write("real/notes.md", "# Notes\n");
  std::filesystem::create_directories(dir / "links");
  std::filesystem::create_symlink(dir / "real/notes.md", dir / "links/notes.md");
  WatchPlan plan = planWatch(dir / "links/notes.md");
  std::string realDir = std::filesystem::canonical(dir / "real").string();
  std::string realFile = realDir + "/notes.md";
  EXPECT_EQ(plan.dirs, (std::vector<std::string>{dir / "links", realDir}));
  auto msg = reactTo(plan, event(realFile, {sys::FileOp::Write}));
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(msg->path, dir / "links/notes.md");
  // The link pointed at another file with the same time: its stamp differs.
  dir.write("real/other.md", "# Other, longer\n");
  FileStamp before = *msg->stamp;
  std::filesystem::remove(dir / "links/notes.md");
  std::filesystem::create_symlink(dir / "real/other.md", dir / "links/notes.md");
  auto retargeted = reactTo(plan, event(dir / "links/notes.md", {sys::FileOp::Create}));
  ASSERT_TRUE(retargeted.has_value());
  EXPECT_NE(*retargeted->stamp, before);
}

TEST(WatcherTest, StartsOnFoldersAndSaysWhyNot) {
  testing::TempDir dir;
  dir.write("a.md");
  std::vector<Msg> sent;
  auto w = Watcher::start(dir / "a.md", [&](Msg m) { sent.push_back(std::move(m)); });
  EXPECT_TRUE(w.has_value());
  w->reset();  // ends its thread at once
  auto none = Watcher::start(dir / "missing/a.md", [](const Msg&) {});
  ASSERT_FALSE(none.has_value());
  EXPECT_NE(none.error().message.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace pyx::gui
