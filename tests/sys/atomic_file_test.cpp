#include "sys/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "sys/fs.h"

namespace pyx::sys {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKiB = 1024;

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
  // Runs a write under a 1 KiB file-size limit, so that it fails half-way (with EFBIG once the
  // signal is ignored).
  static Result<void> withSmallFileLimit(const std::function<Result<void>()>& write) {
    struct rlimit old {};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<void> result = write();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    return result;
  }
  // Names in a directory: no temporary file may be left behind.
  std::vector<std::string> entries() const { return entriesOf(dir_); }
  static std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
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
  auto result = withSmallFileLimit(
      [&] { return writeFileAtomically(path("page.html"), std::string(64 * kKiB, 'x')); });

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "write " + path("page.html") + ": file too large");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
}

// Content made while it is written: pieces arrive in order and whole, whichever way the file is
// written (a new file, a replaced one, one rewritten in place for its other hard link), and a
// write that fails half-way leaves the old file as it was.
TEST_F(AtomicFile, ContentMadeInPiecesArrivesWholeOrNotAtAll) {
  const std::vector<std::string> pieces = {"<p>one</p>\n", std::string(100 * kKiB, 'x'), "end\n"};
  std::string whole;
  for (const std::string& p : pieces) whole += p;
  int runs = 0;
  const Producer produce = [&](const PieceWriter& write) {
    ++runs;
    for (const std::string& p : pieces) write(p);
  };
  write(path("old.html"), "old");
  write(path("linked.html"), "old");
  ASSERT_EQ(::link(path("linked.html").c_str(), path("other.html").c_str()), 0);
  for (const char* name : {"new.html", "old.html", "linked.html"}) {
    SCOPED_TRACE(name);
    runs = 0;
    ASSERT_TRUE(writeFileAtomically(path(name), produce));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(read(path(name)) == whole);
  }
  EXPECT_TRUE(read(path("other.html")) == whole);

  write(path("page.html"), "old");
  auto result = withSmallFileLimit([&] { return writeFileAtomically(path("page.html"), produce); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "write " + path("page.html") + ": file too large");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(entries(), (std::vector<std::string>{"linked.html", "new.html", "old.html",
                                                 "other.html", "page.html"}));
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

constexpr uid_t kNobody = 65534;

bool isRoot() {
  return ::geteuid() == 0;
}

// Hands a file or directory to the user that unprivileged() runs as.
void giveToNobody(const std::string& path) {
  if (isRoot()) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

std::string outcome(const Result<void>& result) {
  return result ? "ok" : result.error().message;
}

// Runs fn in a child process, as the user nobody when the test runs as root (so that file and
// directory permissions apply as they do to a user), and returns what fn returned.
std::string unprivileged(const std::function<std::string()>& fn) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (isRoot() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(1);
    }
    writeAll(fds[1], fn());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, got);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

ino_t inodeOf(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_ino;
}

TEST_F(AtomicFile, RefusesAFileTheUserMayNotWrite) {
  // A folder the user may write in, so that only the file's own bits stop the export.
  giveToNobody(dir_);
  write(path("page.html"), "old");
  giveToNobody(path("page.html"));
  ASSERT_EQ(::chmod(path("page.html").c_str(), 0444), 0);
  EXPECT_EQ(unprivileged([&] { return outcome(writeFileAtomically(path("page.html"), "new")); }),
            "open " + path("page.html") + ": permission denied");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});

  // Root's redirect would write it, and so does root's export; the bits stay.
  if (!isRoot()) return;
  ASSERT_TRUE(writeFileAtomically(path("page.html"), "new"));
  EXPECT_EQ(read(path("page.html")), "new");
  EXPECT_EQ(modeOf(path("page.html")), 0444u);
}

TEST_F(AtomicFile, KeepsTheOwnerOfAFileTheUserMayWriteButNotOwn) {
  if (!isRoot()) GTEST_SKIP() << "making a file owned by another user needs root";
  giveToNobody(dir_);  // the user's folder
  write(path("page.html"), "root's old page");
  ASSERT_EQ(::chmod(path("page.html").c_str(), 0666), 0);
  EXPECT_EQ(unprivileged([&] { return outcome(writeFileAtomically(path("page.html"), "new")); }),
            "ok");
  struct stat st {};
  ASSERT_EQ(::stat(path("page.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(read(path("page.html")), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
}

TEST_F(AtomicFile, EveryHardLinkShowsTheNewPage) {
  write(path("page.html"), "an old page, longer than the new one");
  ASSERT_EQ(::link(path("page.html").c_str(), path("other.html").c_str()), 0);
  ASSERT_EQ(::chmod(path("page.html").c_str(), 0640), 0);
  const ino_t before = inodeOf(path("page.html"));
  ASSERT_TRUE(writeFileAtomically(path("page.html"), "new"));
  EXPECT_EQ(read(path("page.html")), "new");
  EXPECT_EQ(read(path("other.html")), "new");
  EXPECT_EQ(inodeOf(path("page.html")), before);
  EXPECT_EQ(modeOf(path("page.html")), 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"other.html", "page.html"}));
}

// A folder the user may not write in, holding a page the user may write: the page is rewritten
// in place, and a disk too full for the new page leaves the old one whole. As root the disk is
// a small tmpfs; elsewhere a file-size limit stands in for it.
TEST_F(AtomicFile, InPlaceWriteOnAFullDiskKeepsTheOldPage) {
  const fs::path area = dir_ / "area";
  fs::create_directory(area);
  const bool smallDisk =
      isRoot() && ::mount("tmpfs", area.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
  struct Unmount {
    const fs::path& area;
    bool mounted;
    ~Unmount() {
      if (mounted) ::umount2(area.c_str(), MNT_DETACH);
      ::chmod(area.c_str(), 0755);
    }
  } unmount{area, smallDisk};
  const std::string page = (area / "page.html").string();
  write(page, "old page");
  ::chmod(dir_.c_str(), 0755);
  giveToNobody(page);
  if (!isRoot()) {
    ASSERT_EQ(::chmod(area.c_str(), 0555), 0);
  }
  const ino_t before = inodeOf(page);

  auto writeAs = [&](std::size_t size) {
    return unprivileged([&] {
      if (!smallDisk) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {64 * kKiB, 64 * kKiB};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      return outcome(writeFileAtomically(page, std::string(size, 'x')));
    });
  };
  EXPECT_EQ(writeAs(512 * kKiB),
            "write " + page + (smallDisk ? ": no space left on device" : ": file too large"));
  EXPECT_EQ(read(page), "old page");
  EXPECT_EQ(entriesOf(area), std::vector<std::string>{"page.html"});

  EXPECT_EQ(writeAs(16 * kKiB), "ok");
  EXPECT_TRUE(read(page) == std::string(16 * kKiB, 'x')) << "the new page, in full";
  EXPECT_EQ(inodeOf(page), before);
  if (!smallDisk) std::cout << "[ note ] full disk simulated with RLIMIT_FSIZE\n";
}

// A write in a child process that has handed over its first piece and then stalls, as an
// export does while it waits for more of the page; the test ends it with a signal.
class StalledWrite {
 public:
  StalledWrite(const std::string& target, detail::Temporaries kind) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(stall_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      ::close(ready[0]);
      ::close(stall_[1]);
      const Producer produce = [&](const PieceWriter& write) {
        write(std::string(256 * kKiB, 'x'));
        writeAll(ready[1], "!");
        char never = 0;
        [[maybe_unused]] const auto got = ::read(stall_[0], &never, 1);
      };
      const auto ignored = detail::writeFileAtomically(target, produce, kind);
      ::_exit(ignored ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(stall_[0]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the write never started";
    ::close(ready[0]);
  }
  ~StalledWrite() {
    ::close(stall_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  StalledWrite(const StalledWrite&) = delete;
  StalledWrite& operator=(const StalledWrite&) = delete;

  // Ends the write with sig and says whether the child died of it.
  bool endWith(int sig) {
    ::kill(pid_, sig);
    int status = 0;
    const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == sig;
  }

 private:
  pid_t pid_ = -1;
  int stall_[2] = {-1, -1};
};

using detail::Temporaries;

// However a write ends, the target is either the old file or none: a killed write leaves
// nothing beside it where the file system can make a file without a name.
TEST_F(AtomicFile, AKilledWriteLeavesNothingBehind) {
  for (const int sig : {SIGKILL, SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(sig));
    {
      StalledWrite stalled(path("new.html"), Temporaries::Unnamed);
      EXPECT_TRUE(stalled.endWith(sig));
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});

    write(path("page.html"), "old");
    {
      StalledWrite stalled(path("page.html"), Temporaries::Unnamed);
      EXPECT_TRUE(stalled.endWith(sig));
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
    EXPECT_EQ(read(path("page.html")), "old");
    fs::remove(path("page.html"));
  }
}

// Without files that have no name, a termination signal removes the temporary file, and one
// that SIGKILL leaves is removed by the next write of the same target, but never the
// temporary file of a write still under way.
TEST_F(AtomicFile, TemporaryFilesOfKilledWritesAreClearedAndLiveOnesKept) {
  auto temporaries = [&] {
    std::vector<std::string> names;
    for (const std::string& name : entries()) {
      if (name.starts_with(".page.html.tmp-")) names.push_back(name);
    }
    return names;
  };
  write(path("page.html"), "old");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    StalledWrite stalled(path("page.html"), Temporaries::Named);
    EXPECT_EQ(temporaries().size(), 1u);
    EXPECT_TRUE(stalled.endWith(sig)) << ::strsignal(sig);
    EXPECT_EQ(temporaries().size(), 0u) << ::strsignal(sig);
  }
  {
    StalledWrite stalled(path("page.html"), Temporaries::Named);
    EXPECT_TRUE(stalled.endWith(SIGKILL));
  }
  ASSERT_EQ(temporaries().size(), 1u);
  write(path("other.html"), "other");
  ASSERT_TRUE(writeFileAtomically(path("other.html"), "another target"));
  EXPECT_EQ(temporaries().size(), 1u) << "only the same target's leftovers go";

  const Producer newPage = [](const PieceWriter& write) { write("new"); };
  ASSERT_TRUE(detail::writeFileAtomically(path("page.html"), newPage, Temporaries::Named));
  EXPECT_EQ(read(path("page.html")), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"other.html", "page.html"}));

  StalledWrite running(path("page.html"), Temporaries::Named);
  const std::vector<std::string> live = temporaries();
  ASSERT_EQ(live.size(), 1u);
  ASSERT_TRUE(writeFileAtomically(path("page.html"), "newer"));
  EXPECT_EQ(temporaries(), live);
  EXPECT_TRUE(running.endWith(SIGTERM));
  EXPECT_EQ(entries(), (std::vector<std::string>{"other.html", "page.html"}));
  EXPECT_EQ(read(path("page.html")), "newer");
}

// "linkdir/../page.html" names a file beside where linkdir leads, which may be on another file
// system than the folder the text suggests; the page must be made there, as a redirect would.
TEST_F(AtomicFile, WritesThroughDotDotAfterALinkToAnotherFileSystem) {
  if (!isRoot()) GTEST_SKIP() << "mounting a second file system (a tmpfs) needs root";
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  ASSERT_EQ(::mount("tmpfs", elsewhere.c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0)
      << std::strerror(errno);
  struct Unmount {
    const fs::path& dir;
    ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
  } unmount{elsewhere};
  fs::create_directory(elsewhere / "sub");
  fs::create_directory_symlink(elsewhere / "sub", dir_ / "linkdir");
  const std::string target = (dir_ / "linkdir" / ".." / "page.html").string();

  for (const Temporaries kind : {Temporaries::Unnamed, Temporaries::Named}) {
    for (const char* content : {"first", "replaced"}) {
      SCOPED_TRACE(content);
      const Producer produce = [&](const PieceWriter& write) { write(content); };
      ASSERT_EQ(outcome(detail::writeFileAtomically(target, produce, kind)), "ok");
      EXPECT_EQ(read((elsewhere / "page.html").string()), content);
    }
    EXPECT_EQ(entriesOf(elsewhere), (std::vector<std::string>{"page.html", "sub"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"elsewhere", "linkdir"}));
    fs::remove(elsewhere / "page.html");
  }
}

}  // namespace
}  // namespace pyx::sys
