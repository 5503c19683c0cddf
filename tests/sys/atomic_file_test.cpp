#include "sys/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pyx::sys {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pyx-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void write(const std::string& file, const std::string& data) {
    std::ofstream(file, std::ios::binary) << data;
  }
  static unsigned modeOf(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  // Names in the directory: no temporary file may be left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  mode_t oldMask_ = 0;
};

TEST_F(AtomicFile, CreatesANewFileWith0644LessTheUmask) {
  ASSERT_TRUE(writeFileAtomically(path("page.html"), "<p>new</p>\n"));
  EXPECT_EQ(read(path("page.html")), "<p>new</p>\n");
  EXPECT_EQ(modeOf(path("page.html")), 0644u);
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});

  ::umask(077);
  ASSERT_TRUE(writeFileAtomically(path("private.html"), ""));
  EXPECT_EQ(modeOf(path("private.html")), 0600u);
}

TEST_F(AtomicFile, ReplacesAnExistingFileAndKeepsItsMode) {
  write(path("page.html"), "an old and much longer content\n");
  ASSERT_EQ(::chmod(path("page.html").c_str(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(path("page.html"), "short"));
  EXPECT_EQ(read(path("page.html")), "short");
  EXPECT_EQ(modeOf(path("page.html")), 0640u);
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileIntact) {
  write(path("page.html"), "old");
  // A file-size limit makes the write fail half-way (with EFBIG once the signal is ignored).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto result = writeFileAtomically(path("page.html"), std::string(64 * 1024, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "write " + path("page.html") + ": file too large");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
}

TEST_F(AtomicFile, WritesThroughALinkToTheFileItNames) {
  write(path("real.html"), "old");
  fs::create_symlink("real.html", path("link.html"));
  ASSERT_TRUE(writeFileAtomically(path("link.html"), "new"));
  EXPECT_TRUE(fs::is_symlink(path("link.html")));
  EXPECT_EQ(read(path("real.html")), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.html", "real.html"}));
}

TEST_F(AtomicFile, WritesDirectlyToWhatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(writeFileAtomically(path("pipe"), "through the pipe"));
  char buf[64] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
  EXPECT_STREQ(buf, "through the pipe");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

TEST_F(AtomicFile, WritesToTheDescriptorThatANameStandsFor) {
  // Standard output redirected in append mode: appended to, never replaced or truncated.
  write(path("log.html"), "old;");
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int log = ::open(path("log.html").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  ::dup2(log, STDOUT_FILENO);
  const auto result = writeFileAtomically("/dev/stdout", "new;");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);

  ASSERT_TRUE(result);
  ASSERT_TRUE(writeFileAtomically("/dev/fd/" + std::to_string(log), "more"));
  ::close(log);
  EXPECT_EQ(read(path("log.html")), "old;new;more");
  EXPECT_EQ(entries(), std::vector<std::string>{"log.html"});
}

TEST_F(AtomicFile, ReportsErrorsWithThePathItWasGiven) {
  auto intoDir = writeFileAtomically(dir_.string(), "x");
  ASSERT_FALSE(intoDir);
  EXPECT_EQ(intoDir.error().message, "open " + dir_.string() + ": is a directory");

  auto missingDir = writeFileAtomically(path("no/such/page.html"), "x");
  ASSERT_FALSE(missingDir);
  EXPECT_EQ(missingDir.error().message,
            "open " + path("no/such/page.html") + ": no such file or directory");
}

}  // namespace
}  // namespace pyx::sys
