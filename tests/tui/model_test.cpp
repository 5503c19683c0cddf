#include "tui/model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "termui/keys.h"
#include "termui/screen.h"
#include "tui/text.h"

namespace pyx::tui {
namespace {

using termui::Command;
using termui::KeyMsg;

// A key as the terminal loop reports it: printable characters are typed text, the rest named.
KeyMsg key(const std::string& name) {
  if (name.size() == 1 && name != " ") return termui::textKey(name);
  if (name.size() > 1 && static_cast<unsigned char>(name[0]) >= 0x80) return termui::textKey(name);
  return termui::namedKey(name);
}

termui::MouseMsg wheel(termui::MouseButton button) {
  termui::MouseMsg m;
  m.button = button;
  return m;
}

// Numbered lines "line 0" ... as a document whose rendering is itself.
std::string numbered(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Sets an environment variable for one test and restores it afterwards.
struct Env {
  std::string name;
  std::optional<std::string> old;
  Env(std::string n, const char* value) : name(std::move(n)) {
    if (const char* v = std::getenv(name.c_str())) old = v;
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~Env() {
    if (old) {
      setenv(name.c_str(), old->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
};

// What the fake renderer was asked, call by call.
struct RenderCall {
  std::string source;
  std::int64_t width;
  std::string theme;
  bool colour;
  std::string baseDir;
};

class ViewerTest : public ::testing::Test {
 protected:
  // The renderer shows the source as it is, `repeat` times per line.
  Services services() {
    Services s;
    s.render = [this](std::string_view source, std::int64_t width, std::string_view theme,
                      bool colour, std::string_view baseDir) {
      calls.push_back(
          {std::string(source), width, std::string(theme), colour, std::string(baseDir)});
      if (repeat == 1) return std::string(source);
      std::string out;
      for (std::string_view line : termui::splitRows(source)) {
        for (int i = 0; i < repeat; ++i) out.append(line).append("\n");
      }
      return out;
    };
    s.readStdin = [this]() -> sys::Result<std::string> {
      ++stdinReads;
      if (stdinText) return *stdinText;
      return sys::fail("boom");
    };
    s.openExternally = [this](const std::string& target) -> sys::Result<void> {
      opened.push_back(target);
      if (!browserError.empty()) return sys::fail(browserError);
      return {};
    };
    return s;
  }

  Model& start(std::vector<std::string> docs, std::int64_t width = 80, std::int64_t height = 24,
               std::int64_t maxWidth = 0, std::int64_t jumpLine = 0, OpenGUIFunc gui = {}) {
    model.emplace(std::move(docs), "dark", maxWidth, jumpLine, std::move(gui), services());
    model->Init();
    model->Update(termui::SizeMsg{static_cast<int>(width), static_cast<int>(height)});
    return *model;
  }

  Command press(std::initializer_list<std::string> names) {
    Command last;
    for (const std::string& n : names) last = model->Update(key(n));
    return last;
  }

  // Does what the loop does with a command: runs its task and hands the message back.
  void perform(const Command& command) {
    if (!command.task()) return;
    if (auto msg = command.task()()) model->Update(*msg);
  }

  // The screen's rows without the status line.
  std::vector<std::string> rows() const {
    const std::string view = model->View();
    std::vector<std::string> out;
    for (auto r : termui::splitRows(view)) out.emplace_back(r);
    return out;
  }

  testing::TempDir dir;
  std::optional<Model> model;
  std::vector<RenderCall> calls;
  int repeat = 1;
  int stdinReads = 0;
  std::optional<std::string> stdinText;
  std::vector<std::string> opened;
  std::string browserError;
};

TEST_F(ViewerTest, SizeComesFromTheEnvironmentUntilTheTerminalReportsIt) {
  dir.write("a.md", numbered(100));
  struct Case {
    const char* columns;
    const char* lines;
    std::int64_t wrap;
    std::int64_t page;
  };
  for (const Case& c : {Case{"100", "40", 98, 39}, Case{"abc", "0", 78, 23},
                        Case{nullptr, "-5", 78, 23}, Case{"+30", "3", 28, 2}}) {
    Env columns("COLUMNS", c.columns);
    Env lines("LINES", c.lines);
    calls.clear();
    model.emplace(std::vector<std::string>{dir / "a.md"}, "dark", 0, 0, OpenGUIFunc{}, services());
    model->Init();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].width, c.wrap) << c.columns;
    EXPECT_EQ(model->pageSize(), c.page) << c.lines;
  }
}

TEST_F(ViewerTest, EnvIntAcceptsOnlyPositiveDecimalIntegers) {
  struct Case {
    const char* value;
    std::int64_t want;
  };
  for (const Case& c :
       {Case{nullptr, 7}, Case{"12", 12}, Case{"+12", 12}, Case{"0", 7}, Case{"-3", 7}, Case{"", 7},
        Case{"1x", 7}, Case{" 5", 7}, Case{"99999999999999999999", 7}}) {
    Env e("PYX_TEST_INT", c.value);
    EXPECT_EQ(envInt("PYX_TEST_INT", 7), c.want) << (c.value ? c.value : "unset");
  }
}

TEST_F(ViewerTest, RenderWidthFollowsTerminalAndCap) {
  dir.write("a.md");
  struct Case {
    std::int64_t width;
    std::int64_t maxWidth;
    std::int64_t wrap;
  };
  for (const Case& c : {Case{100, 60, 58}, Case{100, 0, 98}, Case{100, 200, 98}, Case{15, 0, 78},
                        Case{100, 10, 78}}) {
    calls.clear();
    start({dir / "a.md"}, c.width, 24, c.maxWidth);
    EXPECT_EQ(calls.back().width, c.wrap) << c.width << "/" << c.maxWidth;
    EXPECT_EQ(calls.back().theme, "dark");
    EXPECT_TRUE(calls.back().colour);
    EXPECT_EQ(calls.back().baseDir, dir.path());
  }
}

TEST_F(ViewerTest, ScrollingStopsAtTheLimitsForKeysAndWheel) {
  dir.write("short.md", numbered(10));
  start({dir / "short.md"});
  press({"j", "G", "d", " "});
  EXPECT_EQ(model->top(), 0);

  dir.write("long.md", numbered(100));
  start({dir / "long.md"});
  struct Step {
    std::string key;
    std::int64_t top;
  };
  for (const Step& s :
       {Step{"G", 79}, Step{"j", 79}, Step{"g", 0}, Step{"k", 0}, Step{"d", 11}, Step{"d", 22},
        Step{"u", 11}, Step{" ", 34}, Step{"b", 11}, Step{"pgdown", 34}, Step{"f", 57},
        Step{"pgup", 34}, Step{"down", 35}, Step{"up", 34}, Step{"end", 79}, Step{"home", 0}}) {
    model->Update(key(s.key));
    EXPECT_EQ(model->top(), s.top) << "after " << s.key;
  }
  for (int i = 0; i < 40; ++i) model->Update(wheel(termui::MouseButton::MouseWheelDown));
  EXPECT_EQ(model->top(), 79);
  model->Update(wheel(termui::MouseButton::MouseWheelUp));
  EXPECT_EQ(model->top(), 76);
  model->Update(wheel(termui::MouseButton::MouseLeft));
  EXPECT_EQ(model->top(), 76);
}

TEST_F(ViewerTest, JumpLineOpensAtTheSameFractionOfTheRendering) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += (i ? "\n" : "") + std::string("s") + std::to_string(i);
  dir.write("a.md", source);  // 99 newlines
  repeat = 3;                 // 300 rendered lines
  start({dir / "a.md"}, 80, 24, 0, 50);
  EXPECT_EQ(model->top(), 150);
  start({dir / "a.md"}, 80, 24, 0, 99);
  EXPECT_EQ(model->top(), 279);  // the scroll limit

  dir.write("one.md", "no newline at all");
  start({dir / "one.md"}, 80, 24, 0, 50);
  EXPECT_EQ(model->top(), 0);
}

TEST_F(ViewerTest, ANewSizeRendersAgainFromTheStart) {
  dir.write("a.md", numbered(100));
  start({dir / "a.md"});
  press({"G"});
  const size_t renders = calls.size();
  model->Update(termui::SizeMsg{80, 24});  // unchanged: nothing happens
  EXPECT_EQ(calls.size(), renders);
  EXPECT_EQ(model->top(), 79);
  model->Update(termui::SizeMsg{100, 30});
  EXPECT_EQ(calls.size(), renders + 1);
  EXPECT_EQ(calls.back().width, 98);
  EXPECT_EQ(model->top(), 0);
}

TEST_F(ViewerTest, DocumentScreenShowsRowsThenTheStatusLine) {
  dir.write("a.md", "one\n\x1b[1mtwo\x1b[0m\nthree\n");
  start({dir / "a.md"}, 80, 5);
  EXPECT_EQ(model->View(), "one\n\x1b[1mtwo\x1b[0m\nthree\n\n\n");
  EXPECT_EQ(model->plain()[1], "two");

  press({"]"});  // a message takes the last row
  EXPECT_EQ(model->View(), "one\n\x1b[1mtwo\x1b[0m\nthree\n\n only one document");
}

TEST_F(ViewerTest, AFileThatCannotBeReadShowsOnlyItsError) {
  start({dir / "missing.md"});
  EXPECT_EQ(model->View(), "open " + (dir / "missing.md") + ": no such file or directory\n");
  press({"j", "G"});  // keys still work and nothing breaks
  EXPECT_EQ(model->View(), "");
}

TEST_F(ViewerTest, ReloadShowsTheNewTextOrKeepsTheError) {
  dir.write("a.md", "old\n");
  start({dir / "a.md"}, 80, 3);
  dir.write("a.md", "new\n");
  press({"r"});
  EXPECT_EQ(model->View(), "new\n\n reloaded");

  ::unlink((dir / "a.md").c_str());
  press({"r"});
  EXPECT_EQ(model->View(), "open " + (dir / "a.md") + ": no such file or directory\n");
}

TEST_F(ViewerTest, SwitchingToADocumentThatFailsShowsNothingOfTheLastOne) {
  dir.write("a.md", "alpha\nbeta\n" + numbered(40));
  dir.write("b.md", "b\n");
  start({dir / "a.md", dir / "b.md"}, 80, 10);
  press({"/", "b", "e", "enter", "j", "j"});
  ASSERT_EQ(model->search().hits.size(), 1u);
  ::unlink((dir / "b.md").c_str());
  press({"]"});
  EXPECT_EQ(model->path(), dir / "b.md");
  EXPECT_TRUE(model->raw().empty());
  EXPECT_TRUE(model->plain().empty());
  EXPECT_TRUE(model->search().hits.empty());
  EXPECT_EQ(model->top(), 0);
  EXPECT_EQ(model->View(), "open " + (dir / "b.md") + ": no such file or directory\n");
  press({"n", "G", "enter"});  // nothing to act on, nothing breaks
  press({"["});
  EXPECT_EQ(model->raw()[0], "alpha");

  stdinText.reset();  // the same for standard input that cannot be read
  start({"-"}, 80, 10);
  EXPECT_TRUE(model->raw().empty());
  EXPECT_EQ(model->View(), "read stdin: boom\n");
}

TEST_F(ViewerTest, StandardInputIsReadOnceAndKeptForReloads) {
  stdinText = "from a pipe\n";
  start({"-"}, 80, 3);
  press({"r", "r"});
  EXPECT_EQ(stdinReads, 1);
  EXPECT_EQ(calls.back().baseDir, "");
  EXPECT_EQ(model->View(), "from a pipe\n\n reloaded");

  stdinText.reset();
  stdinReads = 0;
  start({"-"}, 80, 3);
  EXPECT_EQ(model->View(), "read stdin: boom\n");
  press({"r"});              // tries again
  EXPECT_EQ(stdinReads, 3);  // Init, the first size and the reload
}

TEST_F(ViewerTest, HelpOverlayShowsTheKeysAndAnyKeyCloses) {
  dir.write("a.md");
  start({dir / "a.md"});
  press({"?"});
  EXPECT_EQ(model->View(),
            "pyx keys\n"
            "\n"
            "  j k / arrows   line down / up\n"
            "  space b        page down / up\n"
            "  d u            half page\n"
            "  g G            top / bottom\n"
            "  /              search, enter to accept, esc to cancel\n"
            "  n N            next / previous hit\n"
            "  [ ]            previous / next document\n"
            "  T              document list (enter opens, esc closes)\n"
            "  enter          open URL on this line, or a .md it names\n"
            "  o              open this document in a window\n"
            "  r              reload\n"
            "  q              quit\n"
            "\n"
            "  press any key to return\n");
  EXPECT_TRUE(press({"q"}).empty());  // closes, does not quit
  EXPECT_FALSE(model->help());
  press({"?"});
  EXPECT_TRUE(press({"ctrl+c"}).quits());
  EXPECT_EQ(model->View(), "");
}

TEST_F(ViewerTest, DocumentListMovesWithinBoundsAndOpens) {
  dir.write("a.md", "A\n");
  dir.write("sub/b.md", "B\n");
  dir.write("c.md", "C\n");
  start({dir / "a.md", dir / "sub/b.md", dir / "c.md"}, 80, 3);
  press({"T"});
  EXPECT_EQ(model->View(), "documents\n\n> a.md   " + dir.path() + "\n  b.md   " + dir.path() +
                               "/sub\n  c.md   " + dir.path() + "\n\n  enter open   esc close\n");
  press({"k", "j", "down", "j", "j"});
  EXPECT_EQ(model->listCursor(), 2);
  press({"up", "x", "enter"});
  EXPECT_FALSE(model->list());
  EXPECT_EQ(model->idx(), 1);
  EXPECT_EQ(model->View(), "B\n\n\n");

  press({"T", "esc"});
  EXPECT_FALSE(model->list());
  press({"T", "T"});
  EXPECT_FALSE(model->list());
  EXPECT_TRUE(press({"T", "ctrl+c"}).quits());
}

TEST_F(ViewerTest, SearchIsIncrementalCaseBlindAndSteps) {
  dir.write("a.md", numbered(60) + "Line \xc3\x84pfel\nthe END\n");
  start({dir / "a.md"});
  press({"/"});
  EXPECT_EQ(model->statusLine(), " /  0/0");
  press({"4"});
  EXPECT_EQ(model->statusLine(), " /4  1/15");  // lines 4, 14, 24, 34, 40..49 and 54
  press({"0"});
  EXPECT_EQ(model->statusLine(), " /40  1/1");
  EXPECT_EQ(model->top(), 40 - 23 / 3);
  // The current hit is shown in reverse video while the prompt is open.
  EXPECT_EQ(rows()[7], "\x1b[7mline 40\x1b[0m");
  press({"backspace", "backspace"});
  EXPECT_EQ(model->search().query, "");
  EXPECT_TRUE(model->search().hits.empty());
  press({"\xc3\xa4", "P"});  // lower-case ä finds Ä
  EXPECT_EQ(model->statusLine(), " /\xc3\xa4P  1/1");
  EXPECT_EQ(model->search().hits, std::vector<std::int64_t>{60});
  press({"backspace"});  // removes P; then the two-byte character as a whole
  press({"backspace"});
  EXPECT_EQ(model->search().query, "");

  press({"e", "n", "d", "enter"});
  EXPECT_FALSE(model->search().active);
  EXPECT_EQ(model->msg(), "match 1/1");
  EXPECT_EQ(rows()[61 - model->top()], "the END");  // no reverse video after the prompt closed
}

TEST_F(ViewerTest, StepsThroughHitsWrappingAround) {
  dir.write("a.md", "x1\nno\nx2\nno\nx3\n");
  start({dir / "a.md"});
  press({"/", "x", "enter"});
  EXPECT_EQ(model->msg(), "match 1/3");
  press({"N"});
  EXPECT_EQ(model->msg(), "match 3/3");
  press({"n"});
  EXPECT_EQ(model->msg(), "match 1/3");
  press({"n", "n"});
  EXPECT_EQ(model->msg(), "match 3/3");
  EXPECT_EQ(model->search().cur, 2);
  // The message wins over the query; the next key clears it and the counts return.
  EXPECT_EQ(model->statusLine(), " match 3/3");
  press({"j"});
  EXPECT_EQ(model->statusLine(), " /x  3/3");
  press({"esc"});
  EXPECT_EQ(model->statusLine(), "");
  press({"n"});
  EXPECT_EQ(model->msg(), "");
}

TEST_F(ViewerTest, PromptTakesLettersAsTextAndIgnoresOtherKeys) {
  dir.write("a.md", "q j ? x\n");
  start({dir / "a.md"});
  press({"/", "q", "j", "?", " ", "down", "tab"});
  EXPECT_EQ(model->search().query, "qj?");
  EXPECT_FALSE(model->quitting());
  model->Update(termui::pasteKey("x\r\ny\tz\x1b"));
  EXPECT_EQ(model->search().query, "qj?x y z");
  model->Update(termui::textKey("k", true));  // alt+k carries the text k
  EXPECT_EQ(model->search().query, "qj?x y zk");

  press({"esc"});
  EXPECT_FALSE(model->search().active);
  EXPECT_EQ(model->search().query, "");
  EXPECT_EQ(model->statusLine(), "");

  press({"/"});
  model->Update(termui::textKey("zzz"));  // several characters in one text key
  press({"enter"});
  EXPECT_EQ(model->msg(), "no match");
  press({"/"});
  EXPECT_TRUE(press({"ctrl+c"}).quits());
}

TEST_F(ViewerTest, SearchRunsAgainAfterEveryLoad) {
  dir.write("a.md", "apple\n");
  dir.write("b.md", "pear\napple\napple\n");
  start({dir / "a.md", dir / "b.md"});
  press({"/", "a", "p", "p", "enter"});
  EXPECT_EQ(model->search().hits, std::vector<std::int64_t>{0});
  press({"]"});
  EXPECT_EQ(model->search().hits, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(model->msg(), "b.md");
  EXPECT_EQ(model->statusLine(), " b.md");
  press({"j"});
  EXPECT_EQ(model->statusLine(), " /app  1/2");
}

TEST_F(ViewerTest, SwitchingWrapsAroundAndNamesTheDocument) {
  dir.write("a.md", "A\n");
  dir.write("b.md", "B\n");
  dir.write("c.md", "C\n");
  start({dir / "a.md", dir / "b.md", dir / "c.md"});
  press({"["});
  EXPECT_EQ(model->idx(), 2);
  EXPECT_EQ(model->msg(), "c.md");
  press({"l", "l"});
  EXPECT_EQ(model->idx(), 1);
  press({"h"});
  EXPECT_EQ(model->idx(), 0);

  ::unlink((dir / "b.md").c_str());
  press({"]"});  // the failed load's error stays visible
  EXPECT_EQ(model->msg(), "open " + (dir / "b.md") + ": no such file or directory");
}

TEST_F(ViewerTest, EnterOpensTheAddressOnTheTopLine) {
  dir.write("a.md", "see (https://example.com/x?y=1) now\nplain\n" + numbered(30));
  start({dir / "a.md"});
  const Command open = press({"enter"});
  EXPECT_TRUE(opened.empty());  // the browser starts from the loop, never inside Update
  perform(open);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/x?y=1"});
  EXPECT_EQ(model->msg(), "opened https://example.com/x?y=1");

  browserError = "no browser found (set $BROWSER)";
  perform(press({"enter"}));
  EXPECT_EQ(model->msg(), "no browser found (set $BROWSER)");

  EXPECT_TRUE(press({"j", "enter"}).empty());  // a line with neither does nothing
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(model->msg(), "");
}

TEST_F(ViewerTest, EnterFollowsMarkdownNamesAndReusesListedOnes) {
  dir.write("a.md", "see other.md\n");
  dir.write("other.md", "see ./a.md or notes.md\n");
  start({dir / "a.md"});
  press({"enter"});
  EXPECT_EQ(model->docs(), (std::vector<std::string>{dir / "a.md", dir / "other.md"}));
  EXPECT_EQ(model->idx(), 1);
  EXPECT_EQ(model->raw()[0], "see ./a.md or notes.md");
  press({"enter"});  // ./a.md joins and cleans to the listed path
  EXPECT_EQ(model->idx(), 0);
  EXPECT_EQ(model->docs().size(), 2u);

  dir.write("c.md", "go to notes.md\n");
  dir.write("d.md", "go to " + (dir / "a.md") + "\n");
  start({dir / "c.md", dir / "d.md"});
  press({"enter"});
  EXPECT_EQ(model->msg(), "no such file: notes.md");
  press({"]", "enter"});  // an absolute name is used as written
  EXPECT_EQ(model->path(), dir / "a.md");
  EXPECT_EQ(model->docs().size(), 3u);
}

TEST_F(ViewerTest, NamesOnStandardInputAreRelativeToHere) {
  dir.write("here.md", "H\n");
  stdinText = "read here.md\n";
  start({"-"});
  press({"enter"});
  EXPECT_EQ(model->path(), "here.md");
  EXPECT_EQ(model->raw()[0], "H");
  press({"["});  // and back to standard input, which is not read again
  EXPECT_EQ(model->raw()[0], "read here.md");
  EXPECT_EQ(stdinReads, 1);
}

TEST_F(ViewerTest, WindowKeyHandsOverThePathOrSaysWhyNot) {
  dir.write("a.md");
  start({dir / "a.md"});
  press({"o"});
  EXPECT_EQ(model->msg(), "this build has no window mode");

  std::vector<std::string> shown;
  start({dir / "a.md"}, 80, 24, 0, 0, [&](const std::string& p) -> sys::Result<void> {
    shown.push_back(p);
    if (shown.size() == 2) return sys::fail("no display");
    return {};
  });
  const Command window = press({"o"});
  EXPECT_TRUE(window.releases());  // the terminal is handed back while the window is open
  EXPECT_TRUE(shown.empty());
  perform(window);
  EXPECT_EQ(model->msg(), "");
  perform(press({"o"}));
  EXPECT_EQ(model->msg(), "no display");
  EXPECT_EQ(shown, (std::vector<std::string>{dir / "a.md", dir / "a.md"}));
}

TEST_F(ViewerTest, QuitEndsWithAnEmptyScreen) {
  dir.write("a.md");
  start({dir / "a.md"});
  EXPECT_TRUE(press({"x", "alt+q"}).empty());
  EXPECT_TRUE(press({"q"}).quits());
  EXPECT_TRUE(model->quitting());
  EXPECT_EQ(model->View(), "");
}

// The real browser starter: $BROWSER names one program, else the known ones on the search path.
TEST(OpenExternally, UsesBrowserOrTheFirstKnownProgram) {
  testing::TempDir dir;
  dir.write("bin/firefox", "#!/bin/sh\necho \"$1\" > \"$PWD/firefox.out\"\n");
  ::chmod((dir / "bin/firefox").c_str(), 0755);
  Env path("PATH", (dir.path() + "/bin").c_str());
  {
    Env browser("BROWSER", "");
    EXPECT_TRUE(openExternally("https://a.example/").has_value());
    for (int i = 0; i < 500 && ::access((dir / "firefox.out").c_str(), F_OK) != 0; ++i)
      ::usleep(10000);
    EXPECT_EQ(::access((dir / "firefox.out").c_str(), F_OK), 0);
  }
  {
    Env browser("BROWSER", "my browser --new-window");  // one name, never split
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "start my browser --new-window: no such file or directory");
  }
  {
    Env browser("BROWSER", nullptr);
    Env empty("PATH", dir.path().c_str());
    auto r = openExternally("https://a.example/");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "no browser found (set $BROWSER)");
  }
}

TEST(ViewerText, LowerCaseStripAndBackspace) {
  EXPECT_EQ(lowerText("AbC \xc3\x84\xc3\x96 \xce\xa3 \xff"), "abc \xc3\xa4\xc3\xb6 \xcf\x83 \xff");
  std::string q = "a\xe4\xb8\xad";
  dropLastChar(q);
  EXPECT_EQ(q, "a");
  q = "a\xff";
  dropLastChar(q);
  EXPECT_EQ(q, "a");
}

}  // namespace
}  // namespace pyx::tui
