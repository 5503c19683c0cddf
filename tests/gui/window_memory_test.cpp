#include "gui/window_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace pyx::gui {
namespace {

// Each value is taken or ignored on its own: a bad line never costs the others.
TEST(WindowMemoryTest, BadValuesAreIgnoredOneByOne) {
  struct Case {
    std::string text;
    float zoom;
    std::optional<toolkit::Size> size;
  };
  const std::vector<Case> cases = {
      {"zoom 1.25\nsize 1200 900\n", 1.25f, toolkit::Size{1200, 900}},
      {"size 800 600\nzoom 0.67\n", 0.67f, toolkit::Size{800, 600}},
      {"", 1, std::nullopt},
      {"zoom 0\nsize 1200 900\n", 1, toolkit::Size{1200, 900}},  // no step
      {"zoom 1e9\n", 1, std::nullopt},                           // no step
      {"zoom nan\nsize 10 900\n", 1, std::nullopt},              // too small a window
      {"zoom 1.5\nsize 1200 99999\n", 1.5f, std::nullopt},       // too large
      {"zoom 2 extra\nsize 1200\n", 1, std::nullopt},            // not the form
      {"\x01\x02garbage\nzoom 2\n", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WindowMemory m = parseWindowMemory(c.text);
    EXPECT_EQ(m.zoom, c.zoom);
    EXPECT_EQ(m.size.has_value(), c.size.has_value());
    if (m.size && c.size) {
      EXPECT_EQ(m.size->width, c.size->width);
      EXPECT_EQ(m.size->height, c.size->height);
    }
  }
}

TEST(WindowMemoryTest, KeptAndReadBack) {
  testing::TempDir dir;
  std::string file = dir / "state/pyx/window";
  EXPECT_EQ(readWindowMemory(file).zoom, 1);  // none yet
  ASSERT_TRUE(keepWindowMemory(file, {1.75f, toolkit::Size{1024.4f, 700}}));
  WindowMemory back = readWindowMemory(file);
  EXPECT_EQ(back.zoom, 1.75f);
  ASSERT_TRUE(back.size.has_value());
  EXPECT_EQ(back.size->width, 1024);
  EXPECT_EQ(back.size->height, 700);
  EXPECT_FALSE(keepWindowMemory("", {}));  // no state folder: said, not hidden
}

}  // namespace
}  // namespace pyx::gui
