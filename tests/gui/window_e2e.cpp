// The real pyx -gui as a reader meets it, under X (the test runs inside xvfb-run): keys pressed
// with xdotool, clicks on the menu and the copy button, pictures of the window compared and
// kept in the build tree to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/tmux.h"
#include "gui/window_driver.h"
#include "support/temp_dir.h"

namespace pyx::gui::test {
namespace {

// Places in the 1000 x 780 window: the menu button at the top right, its entries below it
// (the menu moves left to fit), and the copy button of a code block that is the first block
// after a level-1 heading.
constexpr int kMenuX = 972, kMenuY = 19;
constexpr int kEntryX = 926;
constexpr int kMenuCopyY = 59, kReloadY = 89, kKeysY = 119, kAboutY = 149, kSystemY = 186,
              kLightY = 216, kDarkY = 246;
constexpr int kCopyX = 871, kCopyY = 147;
// Where the text of the paragraphs under a first heading starts (the column centred), and
// their first lines.
constexpr int kTextLeft = 84, kFirstLineY = 129, kSecondLineY = 169;

std::string alpha() {
  std::string s = "# Alpha\n\n```sh\necho copied\n```\n\n";
  for (int i = 1; i <= 80; ++i) s += "Paragraph " + std::to_string(i) + " of the alpha text.\n\n";
  s += "## Zebra\n\nThe zebra lives here.\n";
  return s;
}

class WindowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Places, zoom and window size are kept in the scratch folder: every run starts afresh.
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    dir_.write("alpha.md", alpha());
    dir_.write("beta.md", "# Beta\n\nSee [alpha](alpha.md).\n");
    pictures_ = std::string(PICTURE_DIR);
    std::filesystem::create_directories(pictures_);
  }
  Picture shot(const std::string& name) { return shoot(win_, pictures_ + "/" + name + ".png"); }
  void menu(int entryY) {
    click(win_, kMenuX, kMenuY);
    click(win_, kEntryX, entryY);
  }

  testing::TempDir dir_;
  std::string pictures_;
  std::string win_;
};

TEST_F(WindowE2E, ReadsSearchesSwitchesAndQuits) {
  Program pyx({PYX_BINARY, "-gui", dir_ / "alpha.md", dir_ / "beta.md"}, {"BROWSER=/bin/true"});
  win_ = findDrawnWindow(" \u2014 pyx");
  ASSERT_FALSE(win_.empty()) << "no window";
  EXPECT_EQ(waitForName(win_, "Alpha \u2014 pyx"), "Alpha \u2014 pyx");
  Picture top = shot("start");
  ASSERT_FALSE(top.empty());
  EXPECT_GT(top.brightness(), 200);  // the light theme

  key(win_, "space");
  Picture paged = shot("paged");
  EXPECT_GT(paged.differenceTo(top), 0.01);
  key(win_, "g");
  EXPECT_LT(shot("top-again").differenceTo(top), 0.001);

  // Search: "/" focuses the field, Enter searches and scrolls to the match.
  key(win_, "slash");
  type(win_, "zebra");
  key(win_, "Return");
  Picture found = shot("search-zebra");
  EXPECT_GT(found.differenceTo(top), 0.01);
  key(win_, "g");

  // Switching documents.
  key(win_, "bracketright");
  EXPECT_EQ(waitForName(win_, "Beta \u2014 pyx"), "Beta \u2014 pyx");
  shot("beta");
  key(win_, "bracketleft");
  EXPECT_EQ(waitForName(win_, "Alpha \u2014 pyx"), "Alpha \u2014 pyx");

  // The copy button puts the code on the clipboard, final line end included.
  click(win_, kCopyX, kCopyY);
  EXPECT_EQ(clipboard(), "echo copied\n");

  // The menu's theme entries.
  menu(kDarkY);
  Picture dark = shot("theme-dark");
  EXPECT_LT(dark.brightness(), 80);
  menu(kLightY);
  EXPECT_GT(shot("theme-light").brightness(), 200);
  menu(kSystemY);  // no desktop preference under Xvfb: light
  EXPECT_GT(shot("theme-system").brightness(), 200);

  // The dialogs, closed with Escape.
  menu(kKeysY);
  Picture keys = shot("keys-dialog");
  EXPECT_GT(keys.differenceTo(top), 0.01);
  key(win_, "Escape");
  menu(kAboutY);
  EXPECT_GT(shot("about-dialog").differenceTo(top), 0.01);
  key(win_, "Escape");
  xdotool({"mousemove", "--window", win_, "500", "700"});  // off the code's copy button
  EXPECT_LT(shot("dialogs-closed").differenceTo(top), 0.001);
  // Asked for, a reload reads the file again, changed or not, and says so.
  menu(kReloadY);
  double reloaded = shot("reload-asked").differenceTo(top);
  EXPECT_GT(reloaded, 0.0001);  // "reloaded alpha.md" in the status line
  EXPECT_LT(reloaded, 0.02);    // the document as it was

  // A save that writes a new file and renames it over the old one shows the new text.
  dir_.write("alpha.md.new", "# Alpha saved\n\nNew text.\n");
  std::filesystem::rename(dir_ / "alpha.md.new", dir_ / "alpha.md");
  EXPECT_EQ(waitForName(win_, "Alpha saved \u2014 pyx"), "Alpha saved \u2014 pyx");
  shot("reloaded");

  key(win_, "ctrl+q");
  EXPECT_EQ(pyx.waitExit(5s), 0);
}

TEST_F(WindowE2E, LinksShowDocumentsInTheWindow) {
  Program pyx({PYX_BINARY, "-gui", dir_ / "beta.md"});
  win_ = findDrawnWindow("Beta \u2014 pyx");
  ASSERT_FALSE(win_.empty());
  shot("link-before");
  // The link "alpha" in the paragraph under the heading.
  click(win_, kTextLeft + 46, kFirstLineY);
  EXPECT_EQ(waitForName(win_, "Alpha \u2014 pyx"), "Alpha \u2014 pyx");
  shot("link-followed");
  key(win_, "shift+q");
  EXPECT_EQ(pyx.waitExit(5s), 0);
}

TEST_F(WindowE2E, DraggingSelectsTextThatCopies) {
  dir_.write("sel.md", "# Sel\n\nFirst words here.\n\nSecond paragraph text.\n\nThird.\n");
  Program pyx({PYX_BINARY, "-gui", dir_ / "sel.md"});
  win_ = findDrawnWindow("Sel \u2014 pyx");
  ASSERT_FALSE(win_.empty());
  Picture before = shot("select-before");
  drag(win_, kTextLeft - 10, kFirstLineY, 600, kSecondLineY);
  Picture selected = shot("select-dragged");
  EXPECT_GT(selected.differenceTo(before), 0.001);
  key(win_, "ctrl+c");
  EXPECT_EQ(clipboard(), "First words here.\n\nSecond paragraph text.");
  // Double-click a word, copy it from the menu.
  clicks(win_, kTextLeft + 50, kFirstLineY, 2);
  menu(kMenuCopyY);
  EXPECT_EQ(clipboard(), "words");
  shot("select-word");
  key(win_, "ctrl+q");
  EXPECT_EQ(pyx.waitExit(5s), 0);
}

TEST_F(WindowE2E, CtrlPlusMakesTheTextLarger) {
  dir_.write("zoom.md", "# Zoom\n\nSome words to see grow.\n\n## Section\n\nMore.\n");
  Program pyx({PYX_BINARY, "-gui", "-toc", dir_ / "zoom.md"});
  win_ = findDrawnWindow("Zoom \u2014 pyx");
  ASSERT_FALSE(win_.empty());
  Picture before = shot("zoom-100");
  key(win_, "ctrl+plus");
  key(win_, "ctrl+equal");
  Picture larger = shot("zoom-125");
  // Larger text covers more of the page: the picture is darker.
  EXPECT_LT(larger.brightness(), before.brightness());
  key(win_, "ctrl+0");
  EXPECT_LT(shot("zoom-reset").differenceTo(before), 0.01);
  key(win_, "ctrl+minus");
  EXPECT_GT(shot("zoom-90").brightness(), before.brightness());
  key(win_, "ctrl+q");
  EXPECT_EQ(pyx.waitExit(5s), 0);
}

// The top rows of a picture: what is in view of the document, without the status line.
Picture topRows(const Picture& p, int rows) {
  Picture out = p;
  out.height = std::min(rows, p.height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  return out;
}

TEST_F(WindowE2E, ASaveThatAddsParagraphsAboveKeepsTheSameWordsAtTheTop) {
  Program pyx({PYX_BINARY, "-gui", dir_ / "alpha.md"});
  win_ = findDrawnWindow("Alpha \u2014 pyx");
  ASSERT_FALSE(win_.empty());
  key(win_, "space");
  key(win_, "space");
  Picture whole = shot("place-before");
  Picture before = topRows(whole, 700);
  std::string added = "# Alpha\n\nA new first paragraph.\n\nAnd a second one.\n\n";
  dir_.write("alpha.md.new", added + alpha().substr(std::string("# Alpha\n\n").size()));
  std::filesystem::rename(dir_ / "alpha.md.new", dir_ / "alpha.md");
  // Until the status line says "reloaded alpha.md".
  Picture reloaded = waitForPicture(win_, pictures_ + "/place-after.png", [&](const Picture& p) {
    return p.differenceTo(whole) > 0.0001;
  });
  EXPECT_GT(reloaded.differenceTo(whole), 0.0001);
  EXPECT_LT(topRows(reloaded, 700).differenceTo(before), 0.001);
  key(win_, "g");
  EXPECT_GT(topRows(shot("place-top"), 700).differenceTo(before), 0.01);
  key(win_, "ctrl+q");
  EXPECT_EQ(pyx.waitExit(5s), 0);
}

// The terminal viewer's "o": the window shows the document while the terminal is handed
// back, and the viewer takes the terminal again and draws itself anew when the window closes.
TEST_F(WindowE2E, TerminalViewerOpensTheWindow) {
  if (!testing::Tmux::available()) GTEST_SKIP() << "tmux is not installed";
  testing::Tmux tmux(dir_.path(), 80, 24,
                     "cd " + dir_.path() + " && DISPLAY=" + std::getenv("DISPLAY") + " " +
                         PYX_BINARY + " alpha.md");
  ASSERT_TRUE(tmux.started());
  std::string screen = tmux.waitFor("Paragraph 1 of");
  ASSERT_NE(screen.find("Paragraph 1 of"), std::string::npos) << screen;
  tmux.keys({"o"});
  win_ = findDrawnWindow("Alpha \u2014 pyx");
  ASSERT_FALSE(win_.empty()) << tmux.screen();
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");  // the terminal is the shell's meanwhile
  shot("from-terminal");
  key(win_, "ctrl+q");
  screen = tmux.waitFor("Paragraph 1 of");
  EXPECT_NE(screen.find("Paragraph 1 of"), std::string::npos) << screen;
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
  tmux.keys({"j"});
  screen = tmux.waitGone("# Alpha");
  tmux.keys({"q"});
  screen = tmux.waitFor("exit 0");
  EXPECT_NE(screen.find("exit 0"), std::string::npos) << screen;
  EXPECT_EQ(tmux.leftNormal(), "");
}

TEST(WindowStart, WithoutADisplayFailsWithOneLine) {
  testing::TempDir dir;
  dir.write("a.md");
  auto r = testing::runProcess({"/usr/bin/env", "-u", "DISPLAY", PYX_BINARY, "-gui", dir / "a.md"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pyx: cannot open the window: no display (DISPLAY is not set)\n");
  EXPECT_EQ(r.out, "");

  // A display that cannot be opened: GLFW's reason, on one line.
  r = testing::runProcess({"/usr/bin/env", "DISPLAY=:9999", PYX_BINARY, "-gui", dir / "a.md"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("pyx: cannot open the window: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
}  // namespace pyx::gui::test
