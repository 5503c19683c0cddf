#include "tui/model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "doc/text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "sys/fs.h"
#include "termtext/escape.h"
#include "termtext/width.h"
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

// What the fake renderer was asked, call by call.
struct RenderCall {
  std::string source;
  std::int64_t width;
  std::string theme;
  bool colour;
  std::string baseDir;
};

// The fake renderer's parse: the source as it is.
struct EchoParsed : Parsed {
  explicit EchoParsed(std::shared_ptr<const std::string> s) : source(std::move(s)) {}
  std::shared_ptr<const std::string> source;
};

// Renders a source as itself, each line `repeat` times, handing out one source line per piece.
class EchoRendering : public Rendering {
 public:
  EchoRendering(std::string_view source, int repeat) : source_(source), repeat_(repeat) {}
  bool next(std::string& out) override {
    if (at_ >= source_.size()) return false;
    std::size_t end = source_.find('\n', at_);
    end = end == std::string_view::npos ? source_.size() : end + 1;
    std::string_view line = std::string_view(source_).substr(at_, end - at_);
    // Each line comes from where its source line starts.
    places_.insert(places_.end(), static_cast<std::size_t>(repeat_), at_);
    at_ = end;
    if (repeat_ == 1) {
      out.append(line);
      return true;
    }
    if (line.ends_with('\n')) line.remove_suffix(1);
    for (int i = 0; i < repeat_; ++i) out.append(line).append("\n");
    return true;
  }
  void takeNotes(termrender::RenderNotes& into) override {
    into.places.insert(into.places.end(), places_.begin(), places_.end());
    places_.clear();
  }
  double progress() const override {
    return source_.empty() ? 1.0 : static_cast<double>(at_) / static_cast<double>(source_.size());
  }

 private:
  std::string source_;
  int repeat_;
  std::size_t at_ = 0;
  std::vector<std::size_t> places_;
};

// The status line as the screen shows it: reversed across the width.
std::string bar(const std::string& status, std::size_t width = 80) {
  return "\x1b[0;7m" + status + std::string(width - termtext::displayWidth(status), ' ') +
         "\x1b[0m";
}

class ViewerTest : public ::testing::Test {
 protected:
  Services services() {
    Services s;
    s.parse = [this](std::shared_ptr<const std::string> source) -> std::shared_ptr<const Parsed> {
      ++parses_;
      parsedSizes_.push_back(source->size());
      return std::make_shared<EchoParsed>(std::move(source));
    };
    s.render = [this](const std::shared_ptr<const Parsed>& parsed, std::int64_t width,
                      std::string_view theme, bool colour,
                      std::string_view baseDir) -> std::unique_ptr<Rendering> {
      const std::string& source = *static_cast<const EchoParsed&>(*parsed).source;
      calls_.push_back({source, width, std::string(theme), colour, std::string(baseDir)});
      return std::make_unique<EchoRendering>(source, repeat_);
    };
    s.readStdin = [this]() -> sys::Result<std::string> {
      ++stdinReads_;
      if (stdinText_) return *stdinText_;
      return sys::fail("boom");
    };
    s.readStart = [this](const std::string& path, std::size_t maxBytes) -> sys::Result<FileStart> {
      if (auto refused = refusedFiles_.find(path); refused != refusedFiles_.end()) {
        return sys::fail(refused->second);
      }
      return readFileStart(path, maxBytes);
    };
    s.readFile = [this](const std::string& path) -> sys::Result<std::string> {
      ++wholeReads_;
      if (auto refused = refusedFiles_.find(path); refused != refusedFiles_.end()) {
        return sys::fail(refused->second);
      }
      return sys::readFile(path);
    };
    s.openExternally = [this](const std::string& target) -> sys::Result<void> {
      opened_.push_back(target);
      if (!browserError_.empty()) return sys::fail(browserError_);
      return {};
    };
    s.pacing = pacing_;
    if (realRenderer_) {
      const Services real = terminalServices(hyperlinks_, pictures_);
      s.parse = real.parse;
      s.render = [this, render = real.render](std::shared_ptr<const Parsed> parsed,
                                              std::int64_t width, std::string_view theme,
                                              bool colour, std::string_view baseDir) {
        calls_.push_back({"", width, std::string(theme), colour, std::string(baseDir)});
        return render(std::move(parsed), width, theme, colour, baseDir);
      };
      s.hyperlinks = hyperlinks_;
      s.host = "box";
      s.pictures = pictures_;
    }
    return s;
  }

  // The real renderer instead of the echo, for what only it records: links.
  void useRealRenderer(bool hyperlinks = false) {
    realRenderer_ = true;
    hyperlinks_ = hyperlinks;
  }

  Model& start(std::vector<std::string> docs, std::int64_t width = 80, std::int64_t height = 24,
               std::int64_t maxWidth = 0, std::int64_t jumpLine = 0, OpenGUIFunc gui = {}) {
    steps_.clear();
    spawned_.clear();
    model_.emplace(std::move(docs), "dark", maxWidth, jumpLine, std::move(gui), services());
    work(model_->init());
    work(model_->update(termui::SizeMsg{static_cast<int>(width), static_cast<int>(height)}));
    if (!holdWork_) settle();
    return *model_;
  }

  // Keys as the loop delivers them; the loop's own work (steps, threads) is done, tasks that
  // reach outside are left to perform().
  Command press(std::initializer_list<std::string> names) {
    Command last;
    for (const std::string& n : names) {
      last = model_->update(key(n));
      work(last);
    }
    if (!holdWork_) settle();
    return last;
  }

  // Does what the loop does with a command's tasks that run at once: runs them and hands the
  // message back.
  void perform(const Command& command) {
    for (const Command::Action& action : command.actions()) {
      if (action.kind != Command::Kind::Run && action.kind != Command::Kind::Release) continue;
      if (auto msg = action.task()) deliver(*msg);
    }
  }

  void deliver(const termui::Msg& msg) {
    const Command next = model_->update(msg);
    work(next);
    perform(next);
  }

  // Keeps the steps and threads a command asks for, as the loop would run them later.
  void work(const Command& command) {
    for (const Command::Action& action : command.actions()) {
      if (action.kind == Command::Kind::Step) steps_.push_back(action.task);
      if (action.kind == Command::Kind::Spawn) spawned_.push_back(action.task);
    }
  }

  // One round of the loop's due steps; false when there were none.
  bool step() {
    std::vector<termui::Task> due;
    due.swap(steps_);
    for (const termui::Task& task : due) {
      if (auto msg = task()) deliver(*msg);
    }
    return !due.empty();
  }

  // The threads finish, in the order they were started.
  void finishThreads() {
    std::vector<termui::Task> done;
    done.swap(spawned_);
    for (const termui::Task& task : done) {
      if (auto msg = task()) deliver(*msg);
    }
  }

  // Everything that is due runs to its end.
  void settle() {
    while (!steps_.empty() || !spawned_.empty()) {
      finishThreads();
      step();
    }
  }

  // The screen's rows without the status line.
  std::vector<std::string> rows() const {
    const std::string view = model_->view();
    std::vector<std::string> out;
    for (auto r : termui::splitRows(view)) out.emplace_back(r);
    return out;
  }

  testing::TempDir dir_;
  std::optional<Model> model_;
  std::vector<RenderCall> calls_;
  std::vector<termui::Task> steps_, spawned_;
  bool holdWork_ = false;  // leave steps and threads for the test to run
  Pacing pacing_;
  int parses_ = 0;
  std::vector<std::size_t> parsedSizes_;
  int wholeReads_ = 0;
  std::map<std::string, std::string> refusedFiles_;
  int repeat_ = 1;
  int stdinReads_ = 0;
  std::optional<std::string> stdinText_;
  std::vector<std::string> opened_;
  std::string browserError_;
  bool realRenderer_ = false;
  bool hyperlinks_ = false;
  std::shared_ptr<PictureStore> pictures_;  // with the real renderer: pictures drawn
};

TEST_F(ViewerTest, SizeComesFromTheEnvironmentUntilTheTerminalReportsIt) {
  dir_.write("a.md", numbered(100));
  struct Case {
    const char* columns;
    const char* lines;
    std::int64_t wrap;
    std::int64_t page;
  };
  for (const Case& c : {Case{"100", "40", 98, 39}, Case{"abc", "0", 78, 23},
                        Case{nullptr, "-5", 78, 23}, Case{"+30", "3", 28, 2}}) {
    testing::ScopedEnv columns("COLUMNS", c.columns);
    testing::ScopedEnv lines("LINES", c.lines);
    calls_.clear();
    model_.emplace(std::vector<std::string>{dir_ / "a.md"}, "dark", 0, 0, OpenGUIFunc{},
                   services());
    model_->init();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].width, c.wrap) << c.columns;
    EXPECT_EQ(model_->pageSize(), c.page) << c.lines;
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
    testing::ScopedEnv e("PYX_TEST_INT", c.value);
    EXPECT_EQ(envInt("PYX_TEST_INT", 7), c.want) << (c.value ? c.value : "unset");
  }
}

TEST_F(ViewerTest, RenderWidthFollowsTerminalAndCap) {
  dir_.write("a.md");
  struct Case {
    std::int64_t width;
    std::int64_t maxWidth;
    std::int64_t wrap;
  };
  for (const Case& c : {Case{100, 60, 58}, Case{100, 0, 98}, Case{100, 200, 98}, Case{15, 0, 78},
                        Case{100, 10, 78}}) {
    calls_.clear();
    start({dir_ / "a.md"}, c.width, 24, c.maxWidth);
    EXPECT_EQ(calls_.back().width, c.wrap) << c.width << "/" << c.maxWidth;
    EXPECT_EQ(calls_.back().theme, "dark");
    EXPECT_TRUE(calls_.back().colour);
    EXPECT_EQ(calls_.back().baseDir, dir_.path());
  }
}

TEST_F(ViewerTest, ScrollingStopsAtTheLimitsForKeysAndWheel) {
  dir_.write("short.md", numbered(10));
  start({dir_ / "short.md"});
  press({"j", "G", "d", " "});
  EXPECT_EQ(model_->top(), 0);

  dir_.write("long.md", numbered(100));
  start({dir_ / "long.md"});
  struct Step {
    std::string key;
    std::int64_t top;
  };
  for (const Step& s :
       {Step{"G", 79}, Step{"j", 79}, Step{"g", 0}, Step{"k", 0}, Step{"d", 11}, Step{"d", 22},
        Step{"u", 11}, Step{" ", 34}, Step{"b", 11}, Step{"pgdown", 34}, Step{"f", 57},
        Step{"pgup", 34}, Step{"down", 35}, Step{"up", 34}, Step{"end", 79}, Step{"home", 0}}) {
    model_->update(key(s.key));
    EXPECT_EQ(model_->top(), s.top) << "after " << s.key;
  }
  for (int i = 0; i < 40; ++i) model_->update(wheel(termui::MouseButton::WheelDown));
  EXPECT_EQ(model_->top(), 79);
  model_->update(wheel(termui::MouseButton::WheelUp));
  EXPECT_EQ(model_->top(), 76);
  model_->update(wheel(termui::MouseButton::Left));
  EXPECT_EQ(model_->top(), 76);
}

TEST_F(ViewerTest, JumpLineOpensAtTheSameFractionOfTheRendering) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += (i ? "\n" : "") + std::string("s") + std::to_string(i);
  dir_.write("a.md", source);  // 99 newlines
  repeat_ = 3;                 // 300 rendered lines
  start({dir_ / "a.md"}, 80, 24, 0, 50);
  EXPECT_EQ(model_->top(), 150);
  start({dir_ / "a.md"}, 80, 24, 0, 99);
  EXPECT_EQ(model_->top(), 279);  // the scroll limit

  dir_.write("one.md", "no newline at all");
  start({dir_ / "one.md"}, 80, 24, 0, 50);
  EXPECT_EQ(model_->top(), 0);
}

TEST_F(ViewerTest, ANewSizeRendersAgainAtTheReadingPlace) {
  dir_.write("a.md", numbered(100));
  repeat_ = 2;
  start({dir_ / "a.md"});
  press({"9", "1", "G"});  // the second line of source line 45
  EXPECT_EQ(model_->top(), 90);
  const size_t renders = calls_.size();
  model_->update(termui::SizeMsg{80, 24});  // unchanged: nothing happens
  model_->update(termui::SizeMsg{80, 40});  // only taller: the lines stay as they are
  EXPECT_EQ(calls_.size(), renders);
  EXPECT_EQ(model_->top(), 90);
  model_->update(termui::SizeMsg{100, 30});
  EXPECT_EQ(calls_.size(), renders + 1);
  EXPECT_EQ(calls_.back().width, 98);
  EXPECT_EQ(model_->top(), 90);
  EXPECT_EQ(rows()[0], "line 45");

  // A reload stays too, and so does the end; a place the text no longer has gives its end.
  press({"r"});
  EXPECT_EQ(model_->top(), 90);
  press({"G", "r"});
  EXPECT_EQ(model_->top(), 200 - 29 + 2);
  press({"g", "1", "5", "0", "G"});
  dir_.write("a.md", numbered(40));
  press({"r"});
  EXPECT_EQ(model_->top(), 80 - 29 + 2);
}

TEST_F(ViewerTest, DocumentScreenShowsRowsThenTheStatusLine) {
  dir_.write("a.md", "one\n\x1b[1mtwo\x1b[0m\nthree\n");
  start({dir_ / "a.md"}, 80, 5);
  EXPECT_EQ(model_->view(), "one\n\x1b[1mtwo\x1b[0m\nthree\n\n" + bar(" a.md  lines 1-3/3  100%"));
  EXPECT_EQ(model_->plain()[1], "two");

  press({"]"});  // a message takes the last row
  EXPECT_EQ(model_->view(), "one\n\x1b[1mtwo\x1b[0m\nthree\n\n" + bar(" only one document"));
}

TEST_F(ViewerTest, AFileThatCannotBeReadShowsOnlyItsError) {
  start({dir_ / "missing.md"});
  EXPECT_EQ(model_->view(), "open " + (dir_ / "missing.md") + ": no such file or directory\n");
  press({"j", "G"});  // keys still work and nothing breaks
  EXPECT_EQ(model_->view(), "");
}

TEST_F(ViewerTest, ReloadShowsTheNewTextOrKeepsTheError) {
  dir_.write("a.md", "old\n");
  start({dir_ / "a.md"}, 80, 3);
  dir_.write("a.md", "new\n");
  press({"r"});
  EXPECT_EQ(model_->view(), "new\n\n" + bar(" reloaded"));

  ::unlink((dir_ / "a.md").c_str());
  press({"r"});
  EXPECT_EQ(model_->view(), "open " + (dir_ / "a.md") + ": no such file or directory\n");
}

TEST_F(ViewerTest, SwitchingToADocumentThatFailsShowsNothingOfTheLastOne) {
  dir_.write("a.md", "alpha\nbeta\n" + numbered(40));
  dir_.write("b.md", "b\n");
  start({dir_ / "a.md", dir_ / "b.md"}, 80, 10);
  press({"/", "b", "e", "enter", "j", "j"});
  ASSERT_EQ(model_->search().hits.size(), 1u);
  ::unlink((dir_ / "b.md").c_str());
  press({"]"});
  EXPECT_EQ(model_->path(), dir_ / "b.md");
  EXPECT_TRUE(model_->raw().empty());
  EXPECT_TRUE(model_->plain().empty());
  EXPECT_TRUE(model_->search().hits.empty());
  EXPECT_EQ(model_->top(), 0);
  EXPECT_EQ(model_->view(), "open " + (dir_ / "b.md") + ": no such file or directory\n");
  press({"n", "G", "enter"});  // nothing to act on, nothing breaks
  press({"["});
  EXPECT_EQ(model_->raw()[0], "alpha");

  stdinText_.reset();  // the same for standard input that cannot be read
  start({"-"}, 80, 10);
  EXPECT_TRUE(model_->raw().empty());
  EXPECT_EQ(model_->view(), "read stdin: boom\n");
}

TEST_F(ViewerTest, StandardInputIsReadOnceAndKeptForReloads) {
  stdinText_ = "from a pipe\n";
  start({"-"}, 80, 3);
  press({"r", "r"});
  EXPECT_EQ(stdinReads_, 1);
  EXPECT_EQ(calls_.back().baseDir, "");
  EXPECT_EQ(model_->view(), "from a pipe\n\n" + bar(" reloaded"));

  stdinText_.reset();
  stdinReads_ = 0;
  start({"-"}, 80, 3);
  EXPECT_EQ(model_->view(), "read stdin: boom\n");
  press({"r"});               // tries again
  EXPECT_EQ(stdinReads_, 2);  // Init and the first size share one read; the reload reads again
}

TEST_F(ViewerTest, HelpOverlayShowsTheKeysAndAnyKeyCloses) {
  dir_.write("a.md");
  start({dir_ / "a.md"});
  press({"?"});
  const std::string help = model_->view();
  EXPECT_TRUE(help.starts_with("pyx keys\n\n")) << help;
  EXPECT_TRUE(help.ends_with("\n  press any key to return\n")) << help;
  for (const std::string keys :
       {"  j k / arrows ", "  space b ", "ctrl+f, ctrl+b", "ctrl+d, ctrl+u", "50G", "  30% ",
        "  / ", "  n N ", "  tab ", "shift+tab", "  enter ", "  backspace B ", "  [ ] ", "  T ",
        "  o ", "  r ", "  ? ", "  q "}) {
    EXPECT_NE(help.find(keys), std::string::npos) << keys;
  }
  EXPECT_TRUE(press({"q"}).empty());  // closes, does not quit
  EXPECT_FALSE(model_->help());
  press({"?"});
  EXPECT_TRUE(press({"ctrl+c"}).quits());
  EXPECT_EQ(model_->view(), "");
}

TEST_F(ViewerTest, DocumentListMovesWithinBoundsAndOpens) {
  dir_.write("a.md", "A\n");
  dir_.write("sub/b.md", "B\n");
  dir_.write("c.md", "C\n");
  start({dir_ / "a.md", dir_ / "sub/b.md", dir_ / "c.md"}, 80, 3);
  press({"T"});
  EXPECT_EQ(model_->view(), "documents\n\n> a.md   " + dir_.path() + "\n  b.md   " + dir_.path() +
                                "/sub\n  c.md   " + dir_.path() + "\n\n  enter open   esc close\n");
  press({"k", "j", "down", "j", "j"});
  EXPECT_EQ(model_->listCursor(), 2);
  press({"up", "x", "enter"});
  EXPECT_FALSE(model_->list());
  EXPECT_EQ(model_->idx(), 1);
  EXPECT_EQ(model_->view(), "B\n\n" + bar(" b.md  lines 1-1/1  100%"));

  press({"T", "esc"});
  EXPECT_FALSE(model_->list());
  press({"T", "T"});
  EXPECT_FALSE(model_->list());
  EXPECT_TRUE(press({"T", "ctrl+c"}).quits());
}

TEST_F(ViewerTest, SearchIsIncrementalCaseBlindAndSteps) {
  dir_.write("a.md", numbered(60) + "Line \xc3\x84pfel\nthe END\n");
  start({dir_ / "a.md"});
  press({"/"});
  EXPECT_EQ(model_->statusLine(), " /  0/0");
  press({"4"});
  EXPECT_EQ(model_->statusLine(), " /4  1/15");  // lines 4, 14, 24, 34, 40..49 and 54
  press({"0"});
  EXPECT_EQ(model_->statusLine(), " /40  1/1");
  EXPECT_EQ(model_->top(), 40 - 23 / 3);
  // The current hit is marked on the matched text.
  EXPECT_EQ(rows()[7], "line \x1b[30;103m40\x1b[0m");
  press({"backspace", "backspace"});
  EXPECT_EQ(model_->search().query, "");
  EXPECT_TRUE(model_->search().hits.empty());
  press({"\xc3\xa4", "P"});  // lower-case ä finds Ä
  EXPECT_EQ(model_->statusLine(), " /\xc3\xa4P  1/1");
  EXPECT_EQ(model_->search().hits, std::vector<std::int64_t>{60});
  press({"backspace"});  // removes P; then the two-byte character as a whole
  press({"backspace"});
  EXPECT_EQ(model_->search().query, "");

  press({"e", "n", "d", "enter"});
  EXPECT_FALSE(model_->search().active);
  EXPECT_EQ(model_->msg(), "match 1/1");
  // The hit stays marked after the prompt closed, as long as the search lasts.
  EXPECT_EQ(rows()[61 - model_->top()], "the \x1b[30;103mEND\x1b[0m");
  press({"esc"});
  EXPECT_EQ(rows()[61 - model_->top()], "the END");
}

TEST_F(ViewerTest, StepsThroughHitsWrappingAround) {
  dir_.write("a.md", "x1\nno\nx2\nno\nx3\n");
  start({dir_ / "a.md"});
  press({"/", "x", "enter"});
  EXPECT_EQ(model_->msg(), "match 1/3");
  press({"N"});
  EXPECT_EQ(model_->msg(), "match 3/3");
  press({"n"});
  EXPECT_EQ(model_->msg(), "match 1/3");
  press({"n", "n"});
  EXPECT_EQ(model_->msg(), "match 3/3");
  EXPECT_EQ(model_->search().cur, 2);
  // The message wins over the query; the next key clears it and the counts return.
  EXPECT_EQ(model_->statusLine(), " match 3/3");
  press({"j"});
  EXPECT_EQ(model_->statusLine(), " a.md  lines 1-5/5  100%   /x  3/3");
  press({"esc"});
  EXPECT_EQ(model_->statusLine(), " a.md  lines 1-5/5  100%");
  press({"n"});
  EXPECT_EQ(model_->msg(), "");
}

TEST_F(ViewerTest, PromptTakesLettersAsTextAndIgnoresOtherKeys) {
  dir_.write("a.md", "q j ? x\n");
  start({dir_ / "a.md"});
  press({"/", "q", "j", "?", " ", "down", "tab"});
  EXPECT_EQ(model_->search().query, "qj?");
  EXPECT_FALSE(model_->quitting());
  model_->update(termui::pasteKey("x\r\ny\tz\x1b"));
  EXPECT_EQ(model_->search().query, "qj?x y z");
  model_->update(termui::textKey("k", true));  // alt+k carries the text k
  EXPECT_EQ(model_->search().query, "qj?x y zk");

  press({"esc"});
  EXPECT_FALSE(model_->search().active);
  EXPECT_EQ(model_->search().query, "");
  EXPECT_EQ(model_->statusLine(), " a.md  lines 1-1/1  100%");

  press({"/"});
  model_->update(termui::textKey("zzz"));  // several characters in one text key
  press({"enter"});
  EXPECT_EQ(model_->msg(), "no match");
  press({"/"});
  EXPECT_TRUE(press({"ctrl+c"}).quits());
}

TEST_F(ViewerTest, SearchRunsAgainAfterEveryLoad) {
  dir_.write("a.md", "apple\n");
  dir_.write("b.md", "pear\napple\napple\n");
  start({dir_ / "a.md", dir_ / "b.md"});
  press({"/", "a", "p", "p", "enter"});
  EXPECT_EQ(model_->search().hits, std::vector<std::int64_t>{0});
  press({"]"});
  EXPECT_EQ(model_->search().hits, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(model_->msg(), "b.md");
  EXPECT_EQ(model_->statusLine(), " b.md");
  press({"j"});
  EXPECT_EQ(model_->statusLine(), " b.md  lines 1-3/3  100%   /app  1/2");
}

TEST_F(ViewerTest, SwitchingWrapsAroundAndNamesTheDocument) {
  dir_.write("a.md", "A\n");
  dir_.write("b.md", "B\n");
  dir_.write("c.md", "C\n");
  start({dir_ / "a.md", dir_ / "b.md", dir_ / "c.md"});
  press({"["});
  EXPECT_EQ(model_->idx(), 2);
  EXPECT_EQ(model_->msg(), "c.md");
  press({"l", "l"});
  EXPECT_EQ(model_->idx(), 1);
  press({"h"});
  EXPECT_EQ(model_->idx(), 0);

  ::unlink((dir_ / "b.md").c_str());
  press({"]"});  // the failed load's error stays visible
  EXPECT_EQ(model_->msg(), "open " + (dir_ / "b.md") + ": no such file or directory");
}

TEST_F(ViewerTest, EnterOpensTheAddressOnTheTopLine) {
  dir_.write("a.md", "see (https://example.com/x?y=1) now\nplain\n" + numbered(30));
  start({dir_ / "a.md"});
  const Command open = press({"enter"});
  EXPECT_TRUE(opened_.empty());  // the browser starts from the loop, never inside Update
  perform(open);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://example.com/x?y=1"});
  EXPECT_EQ(model_->msg(), "opened https://example.com/x?y=1");

  browserError_ = "no browser found (set $BROWSER)";
  perform(press({"enter"}));
  EXPECT_EQ(model_->msg(), "no browser found (set $BROWSER)");

  EXPECT_TRUE(press({"j", "enter"}).empty());  // a line with neither does nothing
  EXPECT_EQ(opened_.size(), 2u);
  EXPECT_EQ(model_->msg(), "");
}

TEST_F(ViewerTest, EnterFollowsMarkdownNamesAndReusesListedOnes) {
  dir_.write("a.md", "see other.md\n");
  dir_.write("other.md", "see ./a.md or notes.md\n");
  start({dir_ / "a.md"});
  press({"enter"});
  EXPECT_EQ(model_->docs(), (std::vector<std::string>{dir_ / "a.md", dir_ / "other.md"}));
  EXPECT_EQ(model_->idx(), 1);
  EXPECT_EQ(model_->raw()[0], "see ./a.md or notes.md");
  press({"enter"});  // ./a.md joins and cleans to the listed path
  EXPECT_EQ(model_->idx(), 0);
  EXPECT_EQ(model_->docs().size(), 2u);

  dir_.write("c.md", "go to notes.md\n");
  dir_.write("d.md", "go to " + (dir_ / "a.md") + "\n");
  start({dir_ / "c.md", dir_ / "d.md"});
  press({"enter"});
  EXPECT_EQ(model_->msg(), "no such file: notes.md");
  press({"]", "enter"});  // an absolute name is used as written
  EXPECT_EQ(model_->path(), dir_ / "a.md");
  EXPECT_EQ(model_->docs().size(), 3u);
}

TEST_F(ViewerTest, NamesOnStandardInputAreRelativeToHere) {
  dir_.write("here.md", "H\n");
  stdinText_ = "read here.md\n";
  start({"-"});
  press({"enter"});
  EXPECT_EQ(model_->path(), "here.md");
  EXPECT_EQ(model_->raw()[0], "H");
  press({"["});  // and back to standard input, which is not read again
  EXPECT_EQ(model_->raw()[0], "read here.md");
  EXPECT_EQ(stdinReads_, 1);
}

TEST_F(ViewerTest, WindowKeyHandsOverThePathOrSaysWhyNot) {
  dir_.write("a.md");
  start({dir_ / "a.md"});
  press({"o"});
  EXPECT_EQ(model_->msg(), "this build has no window mode");

  std::vector<std::string> shown;
  start({dir_ / "a.md"}, 80, 24, 0, 0, [&](const std::string& p) -> sys::Result<void> {
    shown.push_back(p);
    if (shown.size() == 2) return sys::fail("no display");
    return {};
  });
  const Command window = press({"o"});
  EXPECT_TRUE(window.releases());  // the terminal is handed back while the window is open
  EXPECT_TRUE(shown.empty());
  perform(window);
  EXPECT_EQ(model_->msg(), "");
  perform(press({"o"}));
  EXPECT_EQ(model_->msg(), "no display");
  EXPECT_EQ(shown, (std::vector<std::string>{dir_ / "a.md", dir_ / "a.md"}));
}

// A document too large to render at once, with the work left for the test to run: a preview
// of 100 bytes, then a parse on a thread and steps of 60 bytes of rendered text each.
class LargeDocumentTest : public ViewerTest {
 protected:
  void SetUp() override {
    pacing_ = Pacing{.syncBytes = 200, .previewBytes = 100, .stepBytes = 60};
    holdWork_ = true;
    dir_.write("big.md", numbered(100));  // about 800 bytes
  }

  // What the same document shows when rendered whole at once.
  std::vector<std::string> wholeLines() {
    std::vector<std::string> out;
    out.reserve(100);
    for (int i = 0; i < 100; ++i) out.push_back("line " + std::to_string(i));
    return out;
  }
  std::vector<std::string> shownLines() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < model_->raw().size(); ++i) out.emplace_back(model_->raw()[i]);
    return out;
  }
};

TEST_F(LargeDocumentTest, ShowsTheFirstScreenAtOnceAndRendersTheRestInSteps) {
  start({dir_ / "big.md"}, 80, 10);
  // Before the whole file is read: the first screen, from a quick look at its start.
  EXPECT_EQ(wholeReads_, 0);
  EXPECT_EQ(spawned_.size(), 1u);  // the whole text's read, once, though the size came later
  EXPECT_EQ(rows()[0], "line 0");
  EXPECT_LT(model_->raw().size(), 20u);
  EXPECT_TRUE(model_->statusLine().ends_with("%   rendering 0%")) << model_->statusLine();
  EXPECT_TRUE(model_->busy());

  const int parses = parses_;
  finishThreads();  // the parse is done; the rendering grows a step at a time
  EXPECT_EQ(parses_, parses + 1);
  step();
  step();
  const std::string status = model_->statusLine();
  EXPECT_TRUE(status.starts_with(" big.md  lines 1-9/") &&
              status.find("   rendering ") != std::string::npos &&
              !status.ends_with("rendering 0%"))
      << status;
  EXPECT_LT(model_->raw().size(), 100u);

  // Keys work meanwhile, on what is there so far; "G" keeps up with the end as it grows.
  press({"j", "j"});
  EXPECT_EQ(model_->top(), 2);
  press({"G"});
  const std::int64_t endSoFar = model_->top();
  while (step()) {
  }
  EXPECT_GT(model_->top(), endSoFar);
  EXPECT_EQ(model_->top(), 100 - 9 + 2);  // the scroll limit of the whole document

  // Done: exactly the lines and the screen of a rendering at once.
  EXPECT_FALSE(model_->busy());
  EXPECT_EQ(shownLines(), wholeLines());
  EXPECT_EQ(model_->statusLine(), " big.md  lines 94-100/100  100%");
  press({"g"});
  EXPECT_EQ(rows()[0], "line 0");
}

TEST_F(LargeDocumentTest, SearchWorksOnWhatIsThereAndCatchesUp) {
  start({dir_ / "big.md"}, 80, 10);
  finishThreads();
  for (int i = 0; i < 3; ++i) step();
  // "9" is on lines 9, 19, ..., 89 and 90 to 99: nineteen hits once everything is there.
  press({"/", "9"});
  const std::size_t early = model_->search().hits.size();
  ASSERT_GE(early, 2u);
  ASSERT_LT(early, 19u);
  EXPECT_TRUE(model_->statusLine().starts_with(" /9  1/" + std::to_string(early) + "   rendering"))
      << model_->statusLine();
  press({"enter", "n"});
  EXPECT_EQ(model_->msg(), "match 2/" + std::to_string(early));
  while (step()) {
  }
  EXPECT_EQ(model_->search().hits.size(), 19u);
  EXPECT_EQ(model_->search().cur, 1);
  press({"N", "N"});
  EXPECT_EQ(model_->msg(), "match 19/19");
  EXPECT_EQ(model_->top(), 93);  // line 99, as near a third of a page down as the limit allows

  // A query typed before anything matches jumps to the first hit once it is rendered.
  start({dir_ / "big.md"}, 80, 10);
  finishThreads();
  press({"/", "7", "7"});
  EXPECT_TRUE(model_->search().hits.empty());
  EXPECT_EQ(model_->top(), 7 - 9 / 3);  // where "7" found line 7
  while (step()) {
  }
  EXPECT_EQ(model_->search().hits, std::vector<std::int64_t>{77});
  EXPECT_EQ(model_->top(), 77 - 9 / 3);
}

TEST_F(LargeDocumentTest, ResizingRendersAgainWithoutParsingAgain) {
  start({dir_ / "big.md"}, 80, 10);
  // A storm of sizes before the parse is done still parses once.
  for (int w = 81; w < 90; ++w) deliver(termui::SizeMsg{w, 10});
  EXPECT_EQ(spawned_.size(), 1u);
  finishThreads();
  step();
  EXPECT_EQ(calls_.back().width, 87);
  const std::size_t whole = numbered(100).size();
  EXPECT_EQ(std::count(parsedSizes_.begin(), parsedSizes_.end(), whole), 1);
  // While the rendering goes on: the file is read again, found the same, and its parse serves
  // the new width; meanwhile a quick look at its start fills the screen.
  deliver(termui::SizeMsg{60, 10});
  EXPECT_EQ(rows()[0], "line 0");
  EXPECT_EQ(spawned_.size(), 1u);
  finishThreads();
  EXPECT_EQ(std::count(parsedSizes_.begin(), parsedSizes_.end(), whole), 1);
  EXPECT_EQ(calls_.back().width, 58);
  while (step()) {
  }
  EXPECT_EQ(shownLines(), wholeLines());
}

TEST_F(LargeDocumentTest, AWholeReadThatFailsShowsItsError) {
  start({dir_ / "big.md"}, 80, 10);
  refusedFiles_[dir_ / "big.md"] = "read " + (dir_ / "big.md") + ": input/output error";
  settle();
  EXPECT_FALSE(model_->busy());
  EXPECT_EQ(model_->view(), "read " + (dir_ / "big.md") + ": input/output error\n");
}

TEST_F(LargeDocumentTest, JumpLineShowsItsPlaceAtOnceAndEndsWhereARenderingAtOnceWould) {
  // Where a document rendered at once opens: the same fraction of its lines.
  pacing_ = Pacing{};
  holdWork_ = false;
  start({dir_ / "big.md"}, 80, 10, 0, 70);
  const std::int64_t exact = model_->top();
  EXPECT_EQ(exact, 69);

  pacing_ = Pacing{.syncBytes = 200, .previewBytes = 100, .stepBytes = 60};
  holdWork_ = true;
  start({dir_ / "big.md"}, 80, 10, 0, 70);
  // The first screen is already near line 70, before the whole text is parsed.
  const std::vector<std::string> first = rows();
  EXPECT_TRUE(std::find(first.begin(), first.end(), "line 69") != first.end() ||
              std::find(first.begin(), first.end(), "line 70") != first.end())
      << model_->view();
  settle();
  EXPECT_EQ(model_->top(), exact);

  // However large, the position is the end, at once and once rendered.
  start({dir_ / "big.md"}, 80, 10, 0, std::numeric_limits<std::int64_t>::max());
  const std::vector<std::string> last = rows();
  EXPECT_NE(std::find(last.begin(), last.end(), "line 99"), last.end()) << model_->view();
  settle();
  EXPECT_EQ(model_->top(), 100 - 9 + 2);
}

TEST_F(ViewerTest, HugeJumpLineOpensAtTheEnd) {
  dir_.write("a.md", numbered(100));
  for (const std::int64_t line : {std::int64_t{100}, std::int64_t{5000000000000000000},
                                  std::numeric_limits<std::int64_t>::max()}) {
    start({dir_ / "a.md"}, 80, 24, 0, line);
    EXPECT_EQ(model_->top(), 79) << line;
  }
}

TEST_F(ViewerTest, StandardInputArrivingLateLeavesKeysWorking) {
  holdWork_ = true;
  stdinText_ = "late text\n";
  start({"-"}, 80, 5);
  // Nothing has come yet: the screen says so, and keys do not wait for it.
  EXPECT_EQ(model_->view(), "reading stdin\n");
  EXPECT_EQ(spawned_.size(), 1u);
  press({"j", "G", "/", "x", "esc", "?", "x"});
  EXPECT_EQ(stdinReads_, 0);
  finishThreads();
  EXPECT_EQ(model_->view(), "late text\n\n\n\n" + bar(" stdin  lines 1-1/1  100%"));
  EXPECT_TRUE(press({"q"}).quits());

  // Quitting does not wait for the input either.
  stdinText_.reset();
  start({"-"}, 80, 5);
  EXPECT_TRUE(press({"ctrl+c"}).quits());
}

TEST_F(ViewerTest, NamesAreShownNeverObeyed) {
  const std::string red = "\x1b[31mred\u202E.md";
  const std::string split = "two\nlines.md";
  dir_.write(red, "R\n");
  dir_.write(split, "S\n");
  start({dir_ / red, dir_ / split}, 80, 5);
  press({"]"});
  EXPECT_EQ(model_->statusLine(), " two␊lines.md");
  press({"]"});
  EXPECT_EQ(model_->statusLine(), " ␛[31mred<U+202E>.md");
  press({"T"});
  const std::string list = model_->view();
  EXPECT_EQ(list.find('\x1b'), std::string::npos);
  EXPECT_NE(list.find("> ␛[31mred<U+202E>.md   " + dir_.path() + "\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  two␊lines.md   " + dir_.path() + "\n"), std::string::npos) << list;

  // An error naming the file shows it the same way, on the empty screen too.
  ::unlink((dir_ / split).c_str());
  press({"esc", "]"});
  EXPECT_EQ(model_->view(), "open " + dir_.path() + "/two␊lines.md: no such file or directory\n");
}

TEST_F(ViewerTest, AFileThatIsRefusedLeavesTheViewerUsable) {
  // As a named pipe is: refused at once instead of waited on.
  dir_.write("a.md", "A\n");
  dir_.write("pipe.md", "");
  refusedFiles_[dir_ / "pipe.md"] = "read " + (dir_ / "pipe.md") + ": not a regular file";
  start({dir_ / "a.md", dir_ / "pipe.md"}, 80, 5);
  press({"]"});
  EXPECT_EQ(model_->view(), "read " + (dir_ / "pipe.md") + ": not a regular file\n");
  press({"["});
  EXPECT_EQ(model_->raw()[0], "A");
}

TEST_F(ViewerTest, QuitEndsWithAnEmptyScreen) {
  dir_.write("a.md");
  start({dir_ / "a.md"});
  EXPECT_TRUE(press({"x", "alt+q"}).empty());
  EXPECT_TRUE(press({"q"}).quits());
  EXPECT_TRUE(model_->quitting());
  EXPECT_EQ(model_->view(), "");
}

TEST_F(ViewerTest, CountsAndControlKeysMoveAsAPagerDoes) {
  dir_.write("a.md", numbered(100));
  start({dir_ / "a.md"});  // 24 rows: a page of 23
  struct Step {
    std::vector<std::string> keys;
    std::int64_t top;
  };
  for (const Step& s :
       {Step{{"5", "j"}, 5}, Step{{"3", "k"}, 2}, Step{{"down"}, 3}, Step{{"5", "0", "G"}, 49},
        Step{{"g"}, 0}, Step{{"1", "0", "g"}, 9}, Step{{"3", "0", "%"}, 30}, Step{{"%"}, 0},
        Step{{"ctrl+d"}, 11}, Step{{"ctrl+u"}, 0}, Step{{"ctrl+f"}, 23}, Step{{"ctrl+b"}, 0},
        Step{{"9", "9", "9", "G"}, 79}, Step{{"2", "0", "0", "%"}, 79}, Step{{"G"}, 79},
        Step{{"1", "2", "ctrl+u"}, 68}}) {
    for (const std::string& k : s.keys) model_->update(key(k));
    EXPECT_EQ(model_->top(), s.top) << s.keys.front() << s.keys.back();
  }
  // A count shows while it is typed; any key ends it, escape without doing anything.
  press({"g", "4", "2"});
  EXPECT_EQ(model_->statusLine(), " :42");
  press({"esc", "j"});
  EXPECT_EQ(model_->top(), 1);
  EXPECT_EQ(model_->statusLine(), " a.md  lines 2-24/100  24%");
  // Far more digits than any document has lines still go to the end.
  press({"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "j"});
  EXPECT_EQ(model_->top(), 79);

  // A count steps through that many hits.
  press({"g", "/", "1", "enter", "3", "n"});
  EXPECT_EQ(model_->msg(), "match 4/19");  // lines 1, 10 to 19, 21, ..., 91
  press({"5", "N"});
  EXPECT_EQ(model_->msg(), "match 18/19");
}

TEST_F(ViewerTest, TheStyleSwitchesAtTheSamePlace) {
  dir_.write("a.md", numbered(100));
  start({dir_ / "a.md"});
  press({"4", "0", "G", "t"});
  EXPECT_EQ(calls_.back().theme, "light");
  EXPECT_EQ(model_->msg(), "light style");
  EXPECT_EQ(model_->top(), 39);
  press({"t"});
  EXPECT_EQ(calls_.back().theme, "dark");
  EXPECT_EQ(model_->top(), 39);
}

TEST_F(ViewerTest, TheStatusLineSaysWhereTheReaderIs) {
  dir_.write("a.md", numbered(100));
  start({dir_ / "a.md"});
  EXPECT_EQ(model_->statusLine(), " a.md  lines 1-23/100  23%");
  press({" "});
  EXPECT_EQ(model_->statusLine(), " a.md  lines 24-46/100  46%");
  press({"G"});
  EXPECT_EQ(model_->statusLine(), " a.md  lines 80-100/100  100%");
  // A name too long for the width gives way to the numbers.
  const std::string name = std::string(70, 'n') + ".md";
  dir_.write(name, numbered(10));
  start({dir_ / name}, 40, 5);
  EXPECT_EQ(model_->statusLine(), " " + std::string(19, 'n') + "…  lines 1-4/10  40%");
}

TEST_F(ViewerTest, SearchMarksEveryMatchOnTheScreenThroughTheLinesOwnStyles) {
  dir_.write("a.md", "xab ab\n\x1b[0;31ma\x1b[0;1mb\x1b[0m c\n");
  start({dir_ / "a.md"}, 80, 5);
  press({"/", "a", "b"});
  const std::string current = "\x1b[30;103m", hit = "\x1b[7m", end = "\x1b[0m";
  EXPECT_EQ(rows()[0], "x" + current + "ab" + end + " " + current + "ab" + end);
  // Each reset inside a match is followed by the mark again; after it the line's style returns.
  EXPECT_EQ(rows()[1],
            "\x1b[0;31m" + hit + "a\x1b[0;1m" + hit + "b" + end + "\x1b[0;1m" + "\x1b[0m c");
  press({"enter", "n"});
  EXPECT_EQ(rows()[0], "x" + hit + "ab" + end + " " + hit + "ab" + end);
}

// A document whose links the real renderer records: one that wraps on a narrow screen, a local
// Markdown file, a picture, and one far below the first screen.
class LinkTest : public ViewerTest {
 protected:
  void SetUp() override {
    useRealRenderer();
    std::string doc =
        "# Links\n\n"
        "Intro [first](https://example.com/first) and "
        "<https://example.com/a/very/long/address/that/wraps/over/the/edge>.\n\n"
        "Next [other](other.md) file and ![pic](pic.png).\n\n";
    for (int i = 0; i < 30; ++i) doc += "Filler " + std::to_string(i) + ".\n\n";
    doc += "Last [bottom](https://example.com/bottom).\n";
    dir_.write("doc.md", doc);
    dir_.write("pic.png", "png");
    std::string other = "# Other\n\n";
    for (int i = 0; i < 30; ++i) other += "Other " + std::to_string(i) + ".\n\n";
    dir_.write("other.md", other);
  }
  // The targets of the links on the screen, in order.
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    const termrender::LinkTargets& links = model_->notes().links;
    for (std::size_t i = 0; i < links.size(); ++i) out.emplace_back(links[i]);
    return out;
  }
};

TEST_F(LinkTest, TabChoosesLinksOnTheScreenAndEnterOpensTheWholeTarget) {
  start({dir_ / "doc.md"}, 40, 12);
  const std::string longAddress =
      "https://example.com/a/very/long/address/that/wraps/over/the/edge";
  EXPECT_EQ(targets(),
            (std::vector<std::string>{"https://example.com/first", longAddress, dir_ / "other.md",
                                      dir_ / "pic.png", "https://example.com/bottom"}));
  press({"tab"});
  EXPECT_EQ(model_->selectedLink(), 0u);
  EXPECT_EQ(model_->msg(), "https://example.com/first");
  // The chosen link's cells are marked.
  const std::string screen = model_->view();
  EXPECT_NE(screen.find("\x1b[4;30;106mfirst"), std::string::npos) << screen;
  press({"tab"});
  EXPECT_EQ(model_->selectedLink(), 1u);
  perform(press({"enter"}));
  EXPECT_EQ(opened_, std::vector<std::string>{longAddress});  // whole, though it wraps
  EXPECT_EQ(model_->msg(), "opened " + longAddress);

  // The picture opens with the desktop's program; the last link is below: Tab scrolls to it,
  // and after it comes round to the first.
  press({"tab", "tab"});
  perform(press({"enter"}));
  EXPECT_EQ(opened_.back(), dir_ / "pic.png");
  EXPECT_LT(model_->top(), 3);
  press({"tab"});
  EXPECT_EQ(model_->selectedLink(), 4u);
  EXPECT_GT(model_->top(), 0);
  EXPECT_NE(model_->view().find("bottom"), std::string::npos);
  press({"tab"});
  EXPECT_EQ(model_->selectedLink(), 0u);
  EXPECT_NE(rows()[0].find("first"), std::string::npos);  // scrolled as little as it takes
  press({"shift+tab"});
  EXPECT_EQ(model_->selectedLink(), 4u);
  press({"shift+tab"});
  EXPECT_EQ(model_->selectedLink(), 3u);

  // Escape lets go; Enter then opens the first link on the top line.
  press({"esc", "g"});
  for (int i = 0; i < 10 && model_->plain()[static_cast<std::size_t>(model_->top())].find(
                                "Intro") == std::string::npos;
       ++i) {
    press({"j"});
  }
  EXPECT_FALSE(model_->selectedLink());
  perform(press({"enter"}));
  EXPECT_EQ(opened_.back(), "https://example.com/first");
}

TEST_F(LinkTest, FollowingAMarkdownLinkAndComingBack) {
  start({dir_ / "doc.md"}, 40, 12);
  press({"tab", "tab", "tab"});
  ASSERT_EQ(model_->selectedLink(), 2u);
  press({"j"});
  const std::int64_t top = model_->top();
  press({"enter"});
  EXPECT_EQ(model_->path(), dir_ / "other.md");
  EXPECT_EQ(model_->docs(), (std::vector<std::string>{dir_ / "doc.md", dir_ / "other.md"}));
  press({"G"});
  press({"backspace"});
  EXPECT_EQ(model_->path(), dir_ / "doc.md");
  EXPECT_EQ(model_->top(), top);
  press({"backspace"});
  EXPECT_EQ(model_->msg(), "no previous document");

  // "B" too, and the place is kept through the other document's own moves.
  press({"tab", "tab", "tab", "enter", "1", "0", "j", "B"});
  EXPECT_EQ(model_->path(), dir_ / "doc.md");
  EXPECT_EQ(model_->top(), top);
}

TEST_F(LinkTest, TargetsThatCannotBeOpenedSaySo) {
  dir_.write("odd.md",
             "[gone](missing.md) [js](javascript:alert(1)) [ctl](<https://a.org/&#7;>) "
             "[top](#links) [spaced](my%20notes.md)\n");
  dir_.write("my notes.md", "# Notes\n");
  start({dir_ / "odd.md"});
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "no such file: " + dir_ / "missing.md"},
      {2, "not opened: javascript:alert(1)"},
      {3, "not opened: https://a.org/␇"},
      {4, "no such place: #links"},
  };
  for (const auto& [tabs, message] : cases) {
    press({"esc"});
    for (int i = 0; i < tabs; ++i) press({"tab"});
    perform(press({"enter"}));
    EXPECT_EQ(model_->msg(), message) << tabs;
  }
  EXPECT_TRUE(opened_.empty());
  press({"esc", "tab", "tab", "tab", "tab", "tab", "enter"});  // %20 read as a space
  EXPECT_EQ(model_->path(), dir_ / "my notes.md");
}

TEST_F(LinkTest, AFragmentGoesToItsHeading) {
  std::string doc = "# Guide\n\n[Usage](#usage), [again](#usage-1), [there](other.md#other).\n\n";
  for (int i = 0; i < 30; ++i) doc += "Filler " + std::to_string(i) + ".\n\n";
  doc += "## Usage\n\nOnce.\n\n";
  for (int i = 0; i < 30; ++i) doc += "More " + std::to_string(i) + ".\n\n";
  doc += "## Usage\n\nTwice.\n\n";
  for (int i = 0; i < 10; ++i) doc += "End " + std::to_string(i) + ".\n\n";
  dir_.write("guide.md", doc);
  start({dir_ / "guide.md"}, 80, 12);
  const auto topLine = [this](int below = 0) {
    return model_->plain()[static_cast<std::size_t>(model_->top() + below)];
  };
  press({"tab", "enter"});
  EXPECT_EQ(topLine(), "  ## Usage");
  EXPECT_EQ(topLine(2), "  Once.");
  // The second heading of a name is its name and "-1".
  press({"g", "esc", "tab", "tab", "enter"});
  EXPECT_EQ(topLine(2), "  Twice.");
  // In another document, once it is shown.
  press({"g", "esc", "tab", "tab", "tab", "enter"});
  EXPECT_EQ(model_->path(), dir_ / "other.md");
  EXPECT_EQ(topLine(), "   Other ");
}

TEST_F(LinkTest, HyperlinksAreDrawnWhenTheTerminalTakesThem) {
  useRealRenderer(true);
  start({dir_ / "doc.md"}, 40, 12);
  const std::string screen = model_->view();
  EXPECT_NE(screen.find("\x1b]8;;https://example.com/first\x1b\\"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b]8;;file://box" + dir_ / "other.md\x1b\\"), std::string::npos);
  // Relative targets show as written; the hyperlink carries where they lead.
  EXPECT_NE(termtext::stripEscapes(screen).find("other other.md"), std::string::npos) << screen;
  useRealRenderer(false);
  start({dir_ / "doc.md"}, 40, 12);
  EXPECT_EQ(model_->view().find("\x1b]8"), std::string::npos);
}

TEST(ViewerText, LowerCaseStripAndBackspace) {
  EXPECT_EQ(doc::lowerText("AbC \xc3\x84\xc3\x96 \xce\xa3 \xff"),
            "abc \xc3\xa4\xc3\xb6 \xcf\x83 \xff");
  std::string q = "a\xe4\xb8\xad";
  dropLastChar(q);
  EXPECT_EQ(q, "a");
  q = "a\xff";
  dropLastChar(q);
  EXPECT_EQ(q, "a");
}

// A 24-bit BMP of width x height pixels, all red.
std::string redBMP(int width, int height) {
  const auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const int stride = (width * 3 + 3) / 4 * 4;
  const auto size = static_cast<std::uint32_t>(stride * height);
  std::string out = "BM";
  for (const auto& [value, bytes] :
       std::initializer_list<std::pair<std::uint32_t, int>>{{54 + size, 4},
                                                            {0, 4},
                                                            {54, 4},
                                                            {40, 4},
                                                            {static_cast<std::uint32_t>(width), 4},
                                                            {static_cast<std::uint32_t>(height), 4},
                                                            {1, 2},
                                                            {24, 2},
                                                            {0, 4},
                                                            {size, 4},
                                                            {0, 4},
                                                            {0, 4},
                                                            {0, 4},
                                                            {0, 4}}) {
    le(out, value, bytes);
  }
  std::string row(static_cast<std::size_t>(stride), '\0');
  for (int x = 0; x < width; ++x) row[(static_cast<std::size_t>(x) * 3) + 2] = '\xff';
  for (int y = 0; y < height; ++y) out += row;
  return out;
}

TEST(ShownPictures, TheBandOfEachPictureOnTheScreen) {
  // Pictures of 4 rows at lines 10 and 30, on a screen of 10 rows.
  const std::vector<termrender::PicturePlace> places = {{1, 10, 2, 5, 4}, {2, 30, 2, 5, 4}};
  struct Case {
    std::int64_t top;
    std::vector<std::tuple<std::uint32_t, int, int, int>> shown;  // id, row, first, count
  } cases[] = {
      {0, {}},               // below the screen
      {2, {{1, 8, 0, 2}}},   // cut by the bottom edge
      {10, {{1, 0, 0, 4}}},  // whole
      {12, {{1, 0, 2, 2}}},  // cut by the top edge
      {14, {}},              // scrolled away
      {25, {{2, 5, 0, 4}}},  // the second
  };
  for (const Case& c : cases) {
    std::vector<std::tuple<std::uint32_t, int, int, int>> got;
    for (const ShownPicture& p : shownPictures(places, c.top, 10, 4)) {
      got.emplace_back(p.place.id, p.row, p.band.first, p.band.count);
    }
    EXPECT_EQ(got, c.shown) << "top " << c.top;
  }
}

TEST_F(ViewerTest, PicturesAreDrawnForTheRowsTheyOccupyAndGoWithThem) {
  // 20 x 40 pixels in cells of 10 x 20: two columns, two rows.
  dir_.write("pic.bmp", redBMP(20, 40));
  std::string doc = "# Pictures\n\nBefore.\n\n![the alt](pic.bmp)\n\n";
  for (int i = 0; i < 60; ++i) doc += "filler " + std::to_string(i) + "\n\n";
  dir_.write("doc.md", doc);
  pictures_ = std::make_shared<PictureStore>(
      PictureTerminal{termimage::Protocol::Sixel, {10, 20}, {0, 0, 0}});
  useRealRenderer();
  Model& m = start({dir_ / "doc.md"});
  ASSERT_EQ(m.notes().pictures.size(), 1U);
  const termrender::PicturePlace place = m.notes().pictures[0];
  EXPECT_EQ(place.rows, 2);
  EXPECT_EQ(place.columns, 2);
  // The rows are left blank for it and its alt text follows.
  EXPECT_EQ(m.plain()[place.line].find_first_not_of(' '), std::string::npos);
  EXPECT_NE(m.plain()[place.line + 2].find("the alt"), std::string::npos);

  termui::Graphics shown = m.graphics();
  const int row = static_cast<int>(place.line);
  EXPECT_EQ(shown.rows, (std::vector<int>{row, row + 1}));
  std::string drawn = m.drawGraphics();
  EXPECT_TRUE(drawn.starts_with("\x1b[" + std::to_string(row + 1) + ";" +
                                std::to_string(place.column + 1) + "H"))
      << drawn;
  EXPECT_NE(drawn.find("\x1bP"), std::string::npos);  // a sixel picture

  // Cut by the top edge: its lower row at the top of the screen.
  const std::string whole = drawn;
  for (std::uint32_t i = 0; i <= place.line; ++i) press({"j"});
  shown = m.graphics();
  EXPECT_EQ(shown.rows, std::vector<int>{0});
  drawn = m.drawGraphics();
  EXPECT_TRUE(drawn.starts_with("\x1b[1;")) << drawn;
  EXPECT_LT(drawn.size(), whole.size());

  // Scrolled away, or under the help: nothing to draw, and the rows it covered are rewritten.
  press({"j"});
  EXPECT_TRUE(m.graphics().key.empty());
  press({"g"});
  EXPECT_FALSE(m.graphics().key.empty());
  press({"?"});
  EXPECT_TRUE(m.graphics().key.empty());
}

TEST_F(ViewerTest, KittyPicturesAreSentOncePlacedAndErased) {
  dir_.write("pic.bmp", redBMP(20, 40));
  std::string doc = "![the alt](pic.bmp)\n\n";
  for (int i = 0; i < 60; ++i) doc += "filler " + std::to_string(i) + "\n\n";
  dir_.write("doc.md", doc);
  pictures_ = std::make_shared<PictureStore>(
      PictureTerminal{termimage::Protocol::Kitty, {10, 20}, {0, 0, 0}});
  useRealRenderer();
  Model& m = start({dir_ / "doc.md"});
  const std::string first = m.drawGraphics();
  EXPECT_NE(first.find("a=t,"), std::string::npos) << first;
  EXPECT_NE(first.find("a=p,"), std::string::npos) << first;
  press({"j"});
  const std::string moved = m.drawGraphics();
  EXPECT_EQ(moved.find("a=t,"), std::string::npos) << moved;  // sent once
  EXPECT_NE(moved.find("a=p,"), std::string::npos) << moved;
  press({"G"});
  const std::string gone = m.drawGraphics();
  EXPECT_NE(gone.find("a=d,"), std::string::npos) << gone;
  EXPECT_EQ(gone.find("a=p,"), std::string::npos) << gone;
  EXPECT_EQ(m.drawGraphics(), "");  // erased once
}

TEST_F(ViewerTest, WithoutAPictureStoreImagesKeepTheirText) {
  dir_.write("pic.bmp", redBMP(20, 40));
  dir_.write("doc.md", "![the alt](pic.bmp)\n");
  useRealRenderer();
  Model& m = start({dir_ / "doc.md"});
  EXPECT_TRUE(m.notes().pictures.empty());
  EXPECT_TRUE(m.graphics().key.empty());
  EXPECT_EQ(m.drawGraphics(), "");
  bool text = false;
  for (std::size_t i = 0; i < m.plain().size(); ++i) {
    text = text || m.plain()[i].find("Image: the alt") != std::string::npos;
  }
  EXPECT_TRUE(text);
}

}  // namespace
}  // namespace pyx::tui
