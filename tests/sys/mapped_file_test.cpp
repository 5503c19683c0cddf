#include "sys/mapped_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

TEST(MappedFile, HoldsTheBytesOfARegularFileUntilItGoes) {
  testing::TempDir dir;
  dir.write("font.ttf", std::string("\0\1\2ttf", 6));
  auto mapped = MappedFile::open("font.ttf");
  ASSERT_TRUE(mapped);
  // Moved, then the old holder gone: the mapping must go with the move, not be undone twice.
  MappedFile kept = std::move(*mapped);
  mapped = MappedFile();
  EXPECT_EQ(kept.bytes(), std::string_view("\0\1\2ttf", 6));
}

// A font's name in a fontconfig list may point anywhere; none of these may block or map.
TEST(MappedFile, RefusesWhatIsNotANonEmptyRegularFile) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo("fifo.ttf", 0600), 0);
  dir.write("empty.ttf", "");
  dir.mkdir("dir.ttf");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.ttf", "map fifo.ttf: not a regular file"},
      {"dir.ttf", "map dir.ttf: not a regular file"},
      {"/dev/zero", "map /dev/zero: not a regular file"},
      {"empty.ttf", "map empty.ttf: empty file"},
      {"missing.ttf", "open missing.ttf: no such file or directory"},
  };
  for (const auto& [name, message] : cases) {
    const auto got = MappedFile::open(name);
    ASSERT_FALSE(got) << name;
    EXPECT_EQ(got.error().message, message);
  }
}

}  // namespace
}  // namespace pyx::sys
