// The terminal viewer as a reader meets it: the real pyx-tui in a tmux pane, driven by keys,
// with the screen read back after every step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

std::string topRow(const std::string& screen) {
  const auto rows = rowsOf(screen);
  return rows.empty() ? "" : rows.front();
}

// The number after `label` in the status line ("rendering 42%", "lines 3-"); -1 without one.
long numberAfter(const std::string& screen, const std::string& label) {
  const std::string status = lastRow(screen);
  const std::size_t at = status.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(status.c_str() + at + label.size(), nullptr, 10);
}

// All lines of the document as the status line counts them ("lines 1-23/403").
long totalLines(const std::string& screen) {
  const std::string status = lastRow(screen);
  const std::size_t lines = status.find("lines ");
  const std::size_t slash = status.find('/', lines);
  if (lines == std::string::npos || slash == std::string::npos) return -1;
  return std::strtol(status.c_str() + slash + 1, nullptr, 10);
}

// The looks laid over each occurrence of `word` in a row of capture-pane -e: "hit" for reverse
// video, "current" for the current hit's yellow, "" for none.
std::vector<std::string> marksOf(const std::string& styledRow, const std::string& word) {
  std::vector<std::string> marks;
  bool reverse = false, yellow = false;
  std::size_t i = 0;
  while (i < styledRow.size()) {
    if (styledRow[i] == '\x1b' && i + 1 < styledRow.size() && styledRow[i + 1] == '[') {
      const std::size_t end = styledRow.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
      if (end == std::string::npos) break;
      if (styledRow[end] == 'm') {
        std::vector<std::string> params;
        std::stringstream in(styledRow.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(in, p, ';');) params.push_back(p);
        if (params.empty()) params.push_back("0");
        for (std::size_t k = 0; k < params.size(); ++k) {
          const std::string& p = params[k];
          if (p == "0") reverse = yellow = false;
          if (p == "7") reverse = true;
          if (p == "27") reverse = false;
          if (p == "103") yellow = true;
          if (p == "49") yellow = false;
          if (p == "38" || p == "48") {
            if (p == "48") yellow = false;
            k += k + 1 < params.size() && params[k + 1] == "5" ? 2 : 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    if (styledRow.compare(i, word.size(), word) == 0) {
      marks.push_back(yellow ? "current" : reverse ? "hit" : "");
      i += word.size();
      continue;
    }
    ++i;
  }
  return marks;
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
    // Places are remembered in the test's own folder, never the user's.
    const std::string viewer =
        "exec env XDG_STATE_HOME=" + (dir_ / "state") + " " + binary + " " + args;
    const std::string line =
        input.empty() ? "sh -c 'echo $$ > viewer.pid; " + viewer + "'"
                      : "cat " + input + " | sh -c 'echo $$ > viewer.pid; " + viewer + "'";
    tmux_.emplace(dir_.path(), width, height, "cd " + dir_.path() + " && " + line);
    if (!tmux_->started()) {
      // Opened again in the same test, the last server may still be on its way out.
      tmux_.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      tmux_.emplace(dir_.path(), width, height, "cd " + dir_.path() + " && " + line);
    }
    ASSERT_TRUE(tmux_->started());
    screen_ = tmux_->waitUntil([&](const std::string& s) {
      return s.find(expect) != std::string::npos || s.find("exit ") != std::string::npos;
    });
    ASSERT_NE(screen_.find(expect), std::string::npos) << screen_;
  }

  // Scrolls down until the top row shows `text`, which the screen shows now: a count and "j",
  // then a wait for the row to arrive at the top.
  void scrollToTop(const std::string& text) {
    screen_ = tmux_->screen();
    const auto rows = rowsOf(screen_);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) {
      return r.find(text) != std::string::npos;
    });
    ASSERT_NE(row, rows.end()) << text << " is not on the screen:\n" << screen_;
    const auto down = row - rows.begin();
    if (down > 0) {
      for (const char digit : std::to_string(down)) tmux_->keys({std::string(1, digit)});
      tmux_->keys({"j"});
    }
    screen_ = tmux_->waitUntil(
        [&](const std::string& s) { return topRow(s).find(text) != std::string::npos; });
    ASSERT_NE(topRow(screen_).find(text), std::string::npos) << screen_;
  }

  // Searches for `query` and ends the search where it went. Keys typed next do not follow the
  // Escape before the status line shows it was taken, since an Escape with a key right behind it
  // reads as Alt and that key.
  void searchAndStay(const std::string& query) {
    tmux_->keys({"/"});
    tmux_->literal(query);
    tmux_->keys({"Enter"});
    screen_ = tmux_->waitFor(" match 1/");
    ASSERT_NE(lastRow(screen_).find(" match 1/"), std::string::npos) << screen_;
    tmux_->keys({"Escape"});
    screen_ = tmux_->waitUntil([](const std::string& s) {
      const std::string status = lastRow(s);
      return status.find("  lines ") != std::string::npos && status.find(" /") == std::string::npos;
    });
  }

  // The viewer's process, which the wrapper wrote down.
  pid_t viewerPid() {
    std::ifstream pidFile(dir_ / "viewer.pid");
    pid_t pid = 0;
    pidFile >> pid;
    EXPECT_GT(pid, 0);
    return pid;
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

TEST_F(ViewerE2E, ReopensWhereItWasLeftUnlessLineSaysOtherwise) {
  OPEN("long.md", "para 001");
  tmux_->keys({"Space"});
  tmux_->waitGone("para 001");
  scrollToTop("para 020");
  quitWith({"q"});
  OPEN("long.md", "para 020");
  // The same words at the top, or a line above them.
  const std::vector<std::string> rows = rowsOf(screen_);
  ASSERT_GE(rows.size(), 2U);
  EXPECT_TRUE(rows[0].find("para 020") != std::string::npos ||
              rows[1].find("para 020") != std::string::npos)
      << screen_;
  EXPECT_EQ(screen_.find("para 019"), std::string::npos) << screen_;
  quitWith({"q"});
  OPEN("-line 1 long.md", "para 001");
  quitWith({"q"});
}

TEST_F(ViewerE2E, AStateFileThatIsNotOneIsIgnored) {
  dir_.write("state/pyx/places",
             "pyx places 1\n\x01garbage\tline\n-5 x y\n" + std::string(3000, 'z') + "\n");
  OPEN("long.md", "para 001");
  tmux_->keys({"Space"});
  screen_ = tmux_->waitGone("para 001");
  quitWith({"q"});
  // Left at a place, it is remembered in a file of the right form again.
  OPEN("long.md", "para 0");
  EXPECT_EQ(screen_.find("para 001"), std::string::npos) << screen_;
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
  EXPECT_NE(screen_.find("para 200"), std::string::npos);  // the same text, at the same place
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
  const auto rendering = [](const std::string& s) { return numberAfter(s, "rendering "); };
  screen_ = tmux_->waitUntil([&](const std::string& s) { return rendering(s) >= 0; });
  const pid_t pid = viewerPid();
  ASSERT_GT(pid, 0);
  // Keys typed while the viewer is held still are handled before it renders any further, so a
  // held screen that says a good part is still to render proves the keys met a rendering in
  // progress, however fast the machine.
  const auto whileHeld = [&](std::initializer_list<std::string> keys) {
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Held, it draws nothing more: the screen settles on its last frame.
    std::string held = tmux_->screen();
    for (std::string again; again != held;) {
      again = held;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      held = tmux_->screen();
    }
    const long percent = rendering(held);
    EXPECT_TRUE(percent >= 0 && percent <= 90) << held;
    tmux_->keys(keys);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
  };

  // Scrolling moves the view.
  whileHeld({"j"});
  // Waited for by the status line: a frame caught half drawn can show the old top row moved.
  screen_ = tmux_->waitUntil([](const std::string& s) { return numberAfter(s, "lines ") >= 2; });
  EXPECT_EQ(numberAfter(screen_, "lines "), 2) << screen_;

  // The search counts what is there so far and keeps counting.
  whileHeld({"/", "f", "o", "l", "l", "o", "w", "s"});
  screen_ = tmux_->waitFor(" /follows  1/");
  ASSERT_NE(screen_.find(" /follows  1/"), std::string::npos) << screen_;

  // "G" goes to the end of what is there, and keeps up until the very end.
  whileHeld({"Enter", "G"});
  screen_ = tmux_->waitFor("This is the very end.", 60000);
  EXPECT_NE(screen_.find("This is the very end."), std::string::npos) << screen_;
  screen_ = tmux_->waitUntil([&](const std::string& s) { return rendering(s) < 0; }, 60000);
  EXPECT_LT(rendering(screen_), 0) << screen_;
  EXPECT_NE(screen_.find("This is the very end."), std::string::npos) << screen_;

  // Done, the search knows every hit: "N" from the first goes to the last.
  tmux_->keys({"g", "N"});
  screen_ = tmux_->waitFor(" match ");
  const std::string status = lastRow(screen_);
  const std::string count = status.substr(status.find('/') + 1);
  EXPECT_EQ(status, " match " + count + "/" + count) << screen_;
  quitWith({"q"});
}

TEST_F(ViewerE2E, SearchHitsAreMarkedOnTheTextOfStyledLines) {
  dir_.write("hits.md",
             "# The alpha heading\n\nPlain alpha, **bold alpha**, `alpha` in code and "
             "[a link to alpha](https://example.com).\n\nAnother alpha here.\n");
  OPEN("hits.md", "Another alpha");
  tmux_->keys({"/", "a", "l", "p", "h", "a"});
  screen_ = tmux_->waitFor(" /alpha  1/3");
  const std::vector<std::string> rows = rowsOf(tmux_->styledScreen());
  const auto rowWith = [&](const std::string& text) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return row;
    }
    return std::string();
  };
  // The current hit's line: each of them yellow, through bold, code and link looks.
  EXPECT_EQ(marksOf(rowWith("heading"), "alpha"), std::vector<std::string>{"current"});
  EXPECT_EQ(marksOf(rowWith("Plain"), "alpha"),
            (std::vector<std::string>{"hit", "hit", "hit", "hit"}));
  EXPECT_EQ(marksOf(rowWith("Another"), "alpha"), std::vector<std::string>{"hit"});
  // After the prompt, while the search lasts, the marks stay; n moves the current one.
  tmux_->keys({"Enter", "n"});
  screen_ = tmux_->waitFor(" match 2/3");
  EXPECT_EQ(marksOf(rowsOf(tmux_->styledScreen())[0], "alpha").size(), 0u);
  bool current = false;
  for (const std::string& row : rowsOf(tmux_->styledScreen())) {
    if (row.find("Plain") == std::string::npos) continue;
    current = marksOf(row, "alpha") ==
              std::vector<std::string>{"current", "current", "current", "current"};
  }
  EXPECT_TRUE(current) << tmux_->styledScreen();
  tmux_->keys({"Escape"});
  screen_ = tmux_->waitFor(" hits.md  lines ");
  for (const std::string& row : rowsOf(tmux_->styledScreen())) {
    for (const std::string& mark : marksOf(row, "alpha")) EXPECT_EQ(mark, "") << row;
  }
  quitWith({"q"});
}

TEST_F(ViewerE2E, TheStatusLineShowsTheNameAndHowFarDown) {
  OPEN("long.md", "para 001");
  screen_ = tmux_->waitFor("lines 1-23/");
  const long total = totalLines(screen_);
  ASSERT_GT(total, 300);
  EXPECT_EQ(lastRow(screen_), " long.md  lines 1-23/" + std::to_string(total) + "  " +
                                  std::to_string(23L * 100 / total) + "%");
  tmux_->keys({"Space"});
  screen_ = tmux_->waitFor("lines 24-46/");
  EXPECT_NE(lastRow(screen_).find("  " + std::to_string(46L * 100 / total) + "%"),
            std::string::npos)
      << screen_;
  tmux_->keys({"G"});
  screen_ = tmux_->waitFor("/" + std::to_string(total) + "  100%");
  EXPECT_NE(lastRow(screen_).find(" long.md  lines "), std::string::npos) << screen_;
  quitWith({"q"});
}

TEST_F(ViewerE2E, CountsAndControlKeysMoveAsSaid) {
  OPEN("long.md", "para 001");
  screen_ = tmux_->waitFor("lines 1-23/");
  const long total = totalLines(screen_);
  const struct {
    std::vector<std::string> keys;
    long top;
  } steps[] = {{{"5", "0", "G"}, 50},
               {{"5", "j"}, 55},
               {{"C-d"}, 66},
               {{"C-u"}, 55},
               {{"C-f"}, 78},
               {{"C-b"}, 55},
               {{"3", "k"}, 52},
               {{"1", "0", "g"}, 10},
               {{"3", "0", "%"}, total * 30 / 100 + 1},
               {{"g"}, 1}};
  for (const auto& step : steps) {
    for (const std::string& k : step.keys) tmux_->keys({k});
    const std::string want = "lines " + std::to_string(step.top) + "-";
    screen_ = tmux_->waitFor(want);
    EXPECT_NE(lastRow(screen_).find(want), std::string::npos) << step.keys.front() << screen_;
  }
  quitWith({"q"});
}

TEST_F(ViewerE2E, TheSameWordsStayAtTheTopThroughAResizeAndAReload) {
  // Short paragraphs between long ones that wrap differently at each width.
  std::string doc = "# Place\n\n";
  for (int i = 1; i <= 120; ++i) {
    doc += "p" + std::to_string(i) + " short\n\n";
    if (i % 5 == 0) {
      for (int w = 0; w < 40; ++w) doc += "w" + std::to_string(i) + "x" + std::to_string(w) + " ";
      doc += "\n\n";
    }
  }
  dir_.write("place.md", doc);
  OPEN("place.md", "p1 short", 100, 24);
  searchAndStay("p61");
  if (HasFatalFailure()) return;
  scrollToTop("p61 short");
  if (HasFatalFailure()) return;
  const long wide = totalLines(screen_);

  tmux_->resize(60, 24);
  screen_ = tmux_->waitUntil([&](const std::string& s) {
    return totalLines(s) > wide && lastRow(s).find("rendering") == std::string::npos;
  });
  ASSERT_GT(totalLines(screen_), wide) << screen_;
  EXPECT_EQ(topRow(screen_), "  p61 short") << screen_;

  tmux_->keys({"r"});
  screen_ = tmux_->waitFor(" reloaded");
  EXPECT_EQ(topRow(screen_), "  p61 short") << screen_;

  // In the middle of a long paragraph, the word at the top is on the top row after a resize.
  searchAndStay("w70x20");
  if (HasFatalFailure()) return;
  const auto rows = rowsOf(screen_);
  const auto row = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
    return r.find("w70x20") != std::string::npos;
  });
  ASSERT_NE(row, rows.end());
  const std::string first = row->substr(row->find_first_not_of(' '), row->find(' ', 2) - 2);
  scrollToTop(first);
  if (HasFatalFailure()) return;
  const long narrow = totalLines(screen_);
  tmux_->resize(90, 24);
  screen_ = tmux_->waitUntil([&](const std::string& s) {
    return totalLines(s) < narrow && lastRow(s).find("rendering") == std::string::npos;
  });
  EXPECT_NE(topRow(screen_).find(first), std::string::npos) << first << "\n" << screen_;
  quitWith({"q"});
}

TEST_F(ViewerE2E, TabThenEnterStartsTheBrowserWithTheWholeAddress) {
  const std::string address =
      "https://example.com/a/very/long/address/that/wraps/over/the/edge/of/the/screen";
  dir_.write("web.md", "# Web\n\nSee <" + address + "> for more.\n");
  dir_.write("browser.sh",
             "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
             "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened.txt\"\n");
  ASSERT_EQ(::chmod((dir_ / "browser.sh").c_str(), 0755), 0);
  OPEN("web.md", "for more", 40, 12, "",
       "env BROWSER=" + (dir_ / "browser.sh") + " " PYX_TUI_BINARY);
  // The address wraps over three rows; the link is still one.
  EXPECT_EQ(screen_.find(address), std::string::npos) << screen_;
  tmux_->keys({"Tab"});
  screen_ = tmux_->waitFor(" " + address.substr(0, 30));
  tmux_->keys({"Enter"});
  screen_ = tmux_->waitFor(" opened https://");
  for (int i = 0; i < 200 && !std::filesystem::exists(dir_ / "opened.txt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(dir_.read("opened.txt"), address);
  quitWith({"q"});
}

TEST_F(ViewerE2E, FollowingAMarkdownLinkAndBackspaceComeBackToTheSamePlace) {
  std::string doc = "# Start\n\n";
  for (int i = 1; i <= 40; ++i) {
    doc += "Paragraph " + std::to_string(i) + ".\n\n";
    if (i == 25) doc += "Read [the other document](other.md) now.\n\n";
  }
  dir_.write("start.md", doc);
  OPEN("start.md", "Paragraph 1.");
  searchAndStay("now");
  if (HasFatalFailure()) return;
  scrollToTop("Paragraph 24.");
  if (HasFatalFailure()) return;
  tmux_->keys({"Tab"});
  screen_ = tmux_->waitFor(dir_ / "other.md");
  tmux_->keys({"Enter"});
  screen_ = tmux_->waitFor("The other document");
  EXPECT_NE(lastRow(screen_).find(" other.md"), std::string::npos) << screen_;
  tmux_->keys({"BSpace"});
  screen_ = tmux_->waitUntil(
      [](const std::string& s) { return topRow(s).find("Paragraph 24.") != std::string::npos; });
  EXPECT_NE(topRow(screen_).find("Paragraph 24."), std::string::npos) << screen_;
  // And "B" the same way.
  tmux_->keys({"Tab", "Enter"});
  screen_ = tmux_->waitFor("The other document");
  tmux_->keys({"B"});
  screen_ = tmux_->waitUntil(
      [](const std::string& s) { return topRow(s).find("Paragraph 24.") != std::string::npos; });
  EXPECT_NE(topRow(screen_).find("Paragraph 24."), std::string::npos) << screen_;
  quitWith({"q"});
}

TEST_F(ViewerE2E, WideCharactersAndNamesWithoutALocale) {
  dir_.write("wide-ü.md",
             "# 日本語の見出し\n\n中文段落，包含宽字符。 Ünïcödé and 😀 here.\n\n"
             "| 名前 | 説明 |\n|---|---|\n| a | 速い |\n");
  OPEN("wide-ü.md", "見出し", 60, 14, "", "env -u LANG LC_ALL=C " PYX_TUI_BINARY);
  EXPECT_NE(screen_.find("中文段落，包含宽字符。 Ünïcödé and 😀 here."), std::string::npos)
      << screen_;
  EXPECT_NE(screen_.find("│ 名前 │ 説明 │"), std::string::npos) << screen_;
  EXPECT_NE(lastRow(screen_).find(" wide-ü.md  lines "), std::string::npos) << screen_;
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
