// The terminal viewer as a reader meets it: the real pyx-tui in a tmux pane, driven by keys,
// with the screen read back after every step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "e2e/tmux.h"
#include "support/temp_dir.h"

namespace pyx::testing {
namespace {

// Paragraphs "para 001" to "para 200" under a heading.
std::string longDocument() {
  std::string s = "# Long\n\n";
  for (int i = 1; i <= 200; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "para %03d", i);
    s += std::string(buf) + "\n\n";
  }
  return s;
}

// Sections of headings, paragraphs, lists and highlighted code, about `megabytes` MB in all, so
// that rendering takes a while; the last paragraph says "the very end".
std::string largeDocument(int megabytes) {
  std::string section;
  section += "## Section\n\nA paragraph of plain words that wraps over a few lines of the screen, ";
  section += "with *emphasis*, `code` and a [link](https://example.com/page) in it.\n\n";
  section += "- one item\n- another item\n  - nested\n\n";
  section += "```cpp\n#include <vector>\nint main() {\n  std::vector<int> v{1, 2, 3};\n";
  section += "  return static_cast<int>(v.size()); // done\n}\n```\n\n";
  std::string s = "# Large\n\n";
  s.reserve(static_cast<std::size_t>(megabytes) << 20);
  for (int i = 0; s.size() < (static_cast<std::size_t>(megabytes) << 20); ++i) {
    s += "Part " + std::to_string(i) + " follows.\n\n" + section;
  }
  return s + "This is the very end.\n";
}

std::vector<std::string> rowsOf(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The last non-empty row: the status line while one is shown.
std::string lastRow(const std::string& screen) {
  auto rows = rowsOf(screen);
  while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
  return rows.empty() ? "" : rows.back();
}

class ViewerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
    dir_.write("long.md", longDocument());
    // Long enough to scroll, so that the first line can be brought to the top of the screen.
    std::string links = "See other.md for more\n\n";
    for (int i = 0; i < 40; ++i) links += "filler " + std::to_string(i) + "\n\n";
    dir_.write("links.md", links);
    dir_.write("other.md", "# Other\n\nThe other document\n");
  }

  // Starts the viewer on `args` and waits for `expect`.
  void open(const std::string& args, const std::string& expect, int width = 80, int height = 24,
            const std::string& input = "", const std::string& binary = PYX_TUI_BINARY) {
    const std::string viewer = "exec " + binary + " " + args;
    const std::string line =
        input.empty() ? "sh -c 'echo $$ > viewer.pid; " + viewer + "'"
                      : "cat " + input + " | sh -c 'echo $$ > viewer.pid; " + viewer + "'";
    tmux_.emplace(dir_.path(), width, height, "cd " + dir_.path() + " && " + line);
    ASSERT_TRUE(tmux_->started());
    screen_ = tmux_->waitUntil([&](const std::string& s) {
      return s.find(expect) != std::string::npos || s.find("exit ") != std::string::npos;
    });
    ASSERT_NE(screen_.find(expect), std::string::npos) << screen_;
  }

  // Scrolls down a line at a time until the top row shows `text`.
  void scrollToTop(const std::string& text) {
    for (int i = 0; i < 20; ++i) {
      screen_ = tmux_->screen();
      if (!rowsOf(screen_).empty() && rowsOf(screen_)[0].find(text) != std::string::npos) return;
      const std::string before = screen_;
      tmux_->keys({"j"});
      screen_ = tmux_->waitUntil([&](const std::string& s) { return s != before; }, 1000);
    }
    FAIL() << "never reached the top: " << text << "\n" << screen_;
  }

  // Quits with `keys` and checks the exit status and that the terminal is back to normal.
  void quitWith(std::initializer_list<std::string> keys, const std::string& status = "exit 0") {
    tmux_->keys(keys);
    screen_ = tmux_->waitFor(status);
    EXPECT_NE(screen_.find(status), std::string::npos) << screen_;
    EXPECT_EQ(tmux_->leftNormal(), "");
  }

  TempDir dir_;
  std::optional<Tmux> tmux_;
  std::string screen_;
};

#define OPEN(...)                                 \
  do {                                            \
    open(__VA_ARGS__);                            \
    if (IsSkipped() || HasFatalFailure()) return; \
  } while (0)

TEST_F(ViewerE2E, OpensScrollsAndQuits) {
  OPEN("long.md", "para 001");
  EXPECT_EQ(tmux_->format("#{alternate_on}"), "1");
  tmux_->keys({"G"});
  screen_ = tmux_->waitFor("para 200");
  EXPECT_EQ(screen_.find("para 001"), std::string::npos);
  tmux_->keys({"g"});
  screen_ = tmux_->waitFor("para 001");
  EXPECT_EQ(screen_.find("para 200"), std::string::npos);
  tmux_->keys({"Space"});
  screen_ = tmux_->waitGone("para 001");
  EXPECT_EQ(screen_.find("para 001"), std::string::npos);
  tmux_->keys({"b"});
  tmux_->waitFor("para 001");
  // Ten wheel steps down (SGR reports, as the terminal sends them) scroll thirty lines.
  for (int i = 0; i < 10; ++i) tmux_->literal("\x1b[<65;5;5M");
  screen_ = tmux_->waitGone("para 001");
  EXPECT_EQ(screen_.find("para 001"), std::string::npos);
  tmux_->keys({"?"});
  screen_ = tmux_->waitFor("pyx keys");
  tmux_->keys({"x"});
  tmux_->waitGone("pyx keys");
  quitWith({"q"});
}

TEST_F(ViewerE2E, SearchesIncrementallyAndStepsThroughHits) {
  OPEN("long.md", "para 001");
  tmux_->keys({"/", "1"});
  screen_ = tmux_->waitFor("/1  1/");
  tmux_->keys({"5"});
  // 015, 115 and 150 to 159.
  screen_ = tmux_->waitFor("/15  1/12");
  EXPECT_EQ(lastRow(screen_), " /15  1/12");
  EXPECT_NE(screen_.find("para 015"), std::string::npos);
  tmux_->keys({"Enter"});
  screen_ = tmux_->waitFor(" match 1/12");
  tmux_->keys({"n"});
  screen_ = tmux_->waitFor(" match 2/12");
  EXPECT_NE(screen_.find("para 115"), std::string::npos);
  tmux_->keys({"N", "N"});
  screen_ = tmux_->waitFor(" match 12/12");
  EXPECT_NE(screen_.find("para 159"), std::string::npos);
  tmux_->keys({"j"});  // the message goes, the query and its counts stay
  screen_ = tmux_->waitFor(" /15  12/12");
  tmux_->keys({"Escape"});
  screen_ = tmux_->waitGone("/15");
  tmux_->keys({"/", "z", "z", "Enter"});
  screen_ = tmux_->waitFor(" no match");
  quitWith({"q"});
}

TEST_F(ViewerE2E, SwitchesDocumentsAndUsesTheList) {
  OPEN("long.md links.md", "para 001");
  tmux_->keys({"]"});
  screen_ = tmux_->waitFor("See other.md");
  EXPECT_EQ(lastRow(screen_), " links.md");
  tmux_->keys({"T"});
  screen_ = tmux_->waitFor("documents");
  EXPECT_NE(screen_.find("> links.md   " + dir_.path()), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("  long.md   " + dir_.path()), std::string::npos) << screen_;
  tmux_->keys({"k", "Enter"});
  screen_ = tmux_->waitFor("para 001");
  EXPECT_EQ(screen_.find("documents"), std::string::npos);
  tmux_->keys({"["});  // wraps around to the last document
  screen_ = tmux_->waitFor("See other.md");
  quitWith({"C-c"});
}

TEST_F(ViewerE2E, FollowsAMarkdownNameOnTheTopLine) {
  OPEN("links.md", "See other.md");
  scrollToTop("See other.md");
  if (HasFatalFailure()) return;
  tmux_->keys({"Enter"});
  screen_ = tmux_->waitFor("The other document");
  tmux_->keys({"T"});  // the followed file joined the list
  screen_ = tmux_->waitFor("documents");
  EXPECT_NE(screen_.find("> other.md"), std::string::npos) << screen_;
  tmux_->keys({"Escape"});
  tmux_->waitGone("documents");  // an ESC with q right behind it would read as alt+q
  quitWith({"q"});
}

TEST_F(ViewerE2E, RendersAgainForANewSize) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  dir_.write("wide.md", words + "END\n");
  OPEN("wide.md", "END", 100, 20);
  const auto rowsWithWords = [](const std::string& s) {
    int n = 0;
    for (const std::string& r : rowsOf(s)) n += r.find("word") != std::string::npos;
    return n;
  };
  const int wideRows = rowsWithWords(screen_);
  tmux_->resize(40, 20);
  screen_ = tmux_->waitUntil([&](const std::string& s) {
    return rowsWithWords(s) > wideRows && s.find("END") != std::string::npos;
  });
  EXPECT_GT(rowsWithWords(screen_), wideRows) << screen_;
  for (const std::string& r : rowsOf(screen_)) EXPECT_LE(r.size(), 40u) << r;
  quitWith({"q"});
}

TEST_F(ViewerE2E, ReadsTheDocumentFromStandardInput) {
  OPEN("-", "para 001", 80, 24, "long.md");
  tmux_->keys({"G"});
  tmux_->waitFor("para 200");
  tmux_->keys({"r"});
  screen_ = tmux_->waitFor(" reloaded");
  EXPECT_NE(screen_.find("para 001"), std::string::npos);  // the same text, from the start
  quitWith({"q"});
}

TEST_F(ViewerE2E, HandsTheTerminalToTheWindowAndTakesItBack) {
  OPEN("long.md", "para 001", 80, 24, "", STUB_WINDOW_BINARY);
  tmux_->keys({"G"});
  tmux_->waitFor("para 200");
  tmux_->keys({"o"});
  // The window's time: the shell's screen in cooked mode, the viewer nowhere.
  screen_ = tmux_->waitFor("stub window open");
  EXPECT_NE(screen_.find("stub window open (cooked)"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("para 200"), std::string::npos) << screen_;
  EXPECT_EQ(tmux_->format("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag}"), "0 0 0");
  std::ofstream(dir_ / "window.close") << "\n";
  // Back in the viewer: the same place, drawn anew, keys working.
  screen_ = tmux_->waitFor("para 200");
  EXPECT_EQ(screen_.find("stub window open"), std::string::npos) << screen_;
  EXPECT_EQ(tmux_->format("#{alternate_on}"), "1");
  tmux_->keys({"g"});
  tmux_->waitFor("para 001");
  quitWith({"q"});
  EXPECT_EQ(dir_.read("window.state"), "cooked " + (dir_ / "long.md") + "\n");
}

TEST_F(ViewerE2E, KeysSearchAndGWorkWhileALargeDocumentRenders) {
  dir_.write("large.md", largeDocument(12));
  OPEN("large.md", "Large", 100, 30);
  const auto rendering = [](const std::string& s) {
    return lastRow(s).find("rendering") != std::string::npos;
  };
  if (!rendering(tmux_->screen())) GTEST_SKIP() << "rendered before the keys could be tried";

  // Scrolling moves the view at once, while the rest is still being rendered.
  tmux_->keys({"j"});
  screen_ = tmux_->waitUntil([](const std::string& s) { return rowsOf(s)[0].find("Large") != 0; });
  const bool scrolledWhileRendering = rendering(screen_);

  // The search counts what is there so far and keeps counting.
  tmux_->keys({"/"});
  tmux_->literal("follows");
  screen_ = tmux_->waitFor(" /follows  1/");
  const bool searchedWhileRendering = rendering(screen_);
  tmux_->keys({"Enter"});
  tmux_->waitFor(" match 1/");

  // "G" goes to the end of what is there, and keeps up until the very end.
  tmux_->keys({"G"});
  screen_ = tmux_->waitGone(" match 1/");
  const bool endedWhileRendering = rendering(screen_);
  screen_ = tmux_->waitFor("This is the very end.", 60000);
  EXPECT_NE(screen_.find("This is the very end."), std::string::npos) << screen_;
  screen_ = tmux_->waitUntil([&](const std::string& s) { return !rendering(s); }, 60000);
  EXPECT_FALSE(rendering(screen_)) << screen_;
  EXPECT_NE(screen_.find("This is the very end."), std::string::npos) << screen_;
  EXPECT_TRUE(scrolledWhileRendering && searchedWhileRendering && endedWhileRendering)
      << "keys were tried only after rendering had finished";

  // Done, the search knows every hit: "N" from the first goes to the last.
  tmux_->keys({"g", "N"});
  screen_ = tmux_->waitFor(" match ");
  const std::string status = lastRow(screen_);
  const std::string count = status.substr(status.find('/') + 1);
  EXPECT_EQ(status, " match " + count + "/" + count) << screen_;
  quitWith({"q"});
}

TEST_F(ViewerE2E, CanBeLeftWhileStandardInputIsStillArriving) {
  for (const std::string quit : {"q", "C-c"}) {
    const std::string run = dir_ / ("quit-" + quit);
    std::filesystem::create_directories(run);
    tmux_.emplace(run, 80, 24,
                  "cd " + run + " && sleep 600 | sh -c 'echo $$ > viewer.pid; exec " +
                      std::string(PYX_TUI_BINARY) + " -'");
    ASSERT_TRUE(tmux_->started());
    screen_ = tmux_->waitFor("reading stdin");
    ASSERT_NE(screen_.find("reading stdin"), std::string::npos) << screen_;
    std::ifstream pidFile(run + "/viewer.pid");
    pid_t pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    tmux_->keys({"?"});  // keys work while nothing has come
    tmux_->waitFor("pyx keys");
    tmux_->keys({"Escape"});
    tmux_->waitFor("reading stdin");
    tmux_->keys({quit});
    // The viewer is gone and the terminal is back, though the pipe is still open.
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_NE(::kill(pid, 0), 0) << "still running after " << quit;
    EXPECT_EQ(tmux_->format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0") << quit;
    tmux_.reset();
  }
}

TEST_F(ViewerE2E, ANamedPipeIsRefusedNotWaitedOn) {
  // Found in a directory, between two documents, and named on a line of the second.
  dir_.write("pipes/a.md", "# First\n");
  ASSERT_EQ(::mkfifo((dir_ / "pipes/b.md").c_str(), 0600), 0);
  std::string named = "See b.md here\n\n";
  for (int i = 0; i < 40; ++i) named += "filler " + std::to_string(i) + "\n\n";
  dir_.write("pipes/c.md", named);
  OPEN("pipes", "First");
  const std::string refused = "read " + (dir_ / "pipes/b.md") + ": not a regular file";
  tmux_->keys({"]"});
  screen_ = tmux_->waitFor(refused);
  EXPECT_NE(screen_.find(refused), std::string::npos) << screen_;
  tmux_->keys({"]"});  // keys still work: on to the next document
  screen_ = tmux_->waitFor("See b.md here");
  scrollToTop("See b.md here");
  if (HasFatalFailure()) return;
  tmux_->keys({"Enter"});
  screen_ = tmux_->waitFor(refused);
  EXPECT_NE(screen_.find(refused), std::string::npos) << screen_;
  tmux_->keys({"["});
  tmux_->waitFor("First");
  quitWith({"q"});
}

TEST_F(ViewerE2E, GivesTheTerminalBackWhenTerminated) {
  OPEN("long.md", "para 001");
  std::ifstream pidFile(dir_ / "viewer.pid");
  pid_t pid = 0;
  pidFile >> pid;
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  screen_ = tmux_->waitFor("exit 143");
  EXPECT_NE(screen_.find("exit 143"), std::string::npos) << screen_;
  EXPECT_EQ(tmux_->leftNormal(), "");
}

}  // namespace
}  // namespace pyx::testing
