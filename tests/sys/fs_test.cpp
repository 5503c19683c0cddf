/*
 * Drives readFile on real files, links, fifos and devices, and readAll on open descriptors,
 * checking the bytes returned and the exact error text. File names are bare, so they resolve
 * against the current directory, which TempDir must have switched to before a test creates or
 * reads anything. Refusals are told apart by message: a failed open, a wrong file type or too
 * large a size.
 */
#include "sys/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace pyx::sys {
namespace {

TEST(ReadFile, ReadsARegularFileAlsoThroughALink) {
  testing::TempDir dir;
  dir.write("a.md", "# alpha\n");
  ASSERT_EQ(::symlink("a.md", "link.md"), 0);
  for (const char* name : {"a.md", "link.md"}) {
    const auto got = readFile(name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(*got, "# alpha\n") << name;
  }
}

// None of these may block or read without end; each is refused before a byte is read.
TEST(ReadFile, RefusesWhatIsNotARegularFile) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo("fifo.md", 0600), 0);  // no writer: a blocking open would hang
  ASSERT_EQ(::symlink("/dev/zero", "zero.md"), 0);
  ASSERT_EQ(::symlink("fifo.md", "to-fifo.md"), 0);
  dir.mkdir("dir.md");
  for (const char* name : {"fifo.md", "zero.md", "to-fifo.md", "dir.md", "/dev/null"}) {
    const auto got = readFile(name);
    ASSERT_FALSE(got) << name;
    // The message names the path the caller gave, so a link is reported as to-fifo.md and not as
    // its target.
    EXPECT_EQ(got.error().message, std::string("read ") + name + ": not a regular file");
  }
  const auto missing = readFile("missing.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "open missing.md: no such file or directory");
}

TEST(ReadFile, RefusesAFileOverTheDocumentLimitWithoutReadingIt) {
  testing::TempDir dir;
  {
    // Sparse: takes no disk space, but reports its full size.
    const int fd = ::open("huge.md", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // One byte past the limit: ftruncate extends the empty file, and its size alone must cause the
    // refusal.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxDocumentBytes + 1)), 0);
    ::close(fd);
  }
  const auto got = readFile("huge.md");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "read huge.md: larger than the 1 GiB a document may hold");
}

TEST(ReadAll, StopsOnePastTheLimitOnAStreamWithoutEnd) {
  const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  const auto endless = readAll(zero, "/dev/stdin", 100000);
  ::close(zero);
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.error().message,
            "read /dev/stdin: larger than the 100000 bytes a document may hold");

  // Exactly the limit is still a document.
  for (const std::size_t size : {std::size_t{4096}, std::size_t{4097}}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Even 4097 bytes fit in a Linux pipe's default buffer, so this write returns though nobody
    // reads yet. Closing the write end afterwards lets readAll see the end of the data.
    ASSERT_EQ(::write(fds[1], std::string(size, 'x').data(), size), static_cast<ssize_t>(size));
    ::close(fds[1]);
    const auto got = readAll(fds[0], "pipe", 4096);
    ::close(fds[0]);
    // 4096 bytes equal the limit and come back whole; 4097 is one more and fails.
    EXPECT_EQ(got.has_value(), size == 4096) << size;
    if (got) {
      EXPECT_EQ(got->size(), size);
    }
  }
}

}  // namespace
}  // namespace pyx::sys
