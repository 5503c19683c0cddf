// Print mode as a terminal user meets it: wrapped to the terminal, coloured when asked even in a
// pipe, and in the style that suits the terminal's background, which it asks the terminal for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/terminal_run.h"
#include "support/run_process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "termtext/escape.h"
#include "termtext/width.h"

namespace pyx::app {
namespace {

using testing::FakeTerminalOptions;
using testing::runOnTerminal;
using testing::runProcess;
using testing::ScopedEnv;

// The document's body text in the two styles: colour 252 on dark, 234 on light.
constexpr std::string_view kDarkBody = "38;5;252";
constexpr std::string_view kLightBody = "38;5;234";

// Splits at line feeds and drops the carriage return a terminal puts before them: "a\r\nb" gives
// "a" and "b". A last line without a line feed is kept, and a final line feed adds no empty line.
std::vector<std::string> screenLines(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < screen.size()) {
    std::size_t end = screen.find('\n', pos);
    if (end == std::string::npos) end = screen.size();
    std::string line = screen.substr(pos, end - pos);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

class PrintOnTerminal : public ::testing::Test {
 protected:
  // One paragraph of 60 words, "word0" to "word59", takes 410 columns with its spaces. That is
  // more than the widest width used here, so it has to wrap wherever wrapping is on.
  void SetUp() override {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    dir_.write("long.md", "# Title\n\n" + words + "\n");
  }
  testing::TempDir dir_;
};

TEST_F(PrintOnTerminal, WrapsToTheTerminalWidth) {
  // Two widths, so that a fixed one cannot pass.
  for (const int columns : {80, 50}) {
    FakeTerminalOptions options;
    options.columns = columns;
    options.background = "rgb:0000/0000/0000";
    const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "long.md"}, options);
    ASSERT_EQ(run.status, 0) << run.screen;
    std::size_t widest = 0;
    int rows = 0;
    for (const std::string& line : screenLines(run.screen)) {
      const std::size_t width = termtext::displayWidth(line);
      widest = std::max(widest, width);
      // Counts the rows holding part of the paragraph; the comparison adds 0 or 1.
      rows += line.find("word") != std::string::npos;
    }
    EXPECT_LE(widest, static_cast<std::size_t>(columns)) << run.screen;
    // Wrapping too early fails as well: at 80 columns the widest line must take 71 to 80, at 50
    // columns 41 to 50.
    EXPECT_GT(widest, static_cast<std::size_t>(columns - 10)) << run.screen;
    // A word and its space take up to 7 columns, so the paragraph needs about 420: at least 5 rows
    // at 80 columns and 8 at 50, rounded down.
    EXPECT_GE(rows, 60 * 7 / columns) << run.screen;
  }
  // An explicit width wins, and into a pipe 0 still means no wrapping.
  FakeTerminalOptions options;
  options.background = "rgb:0000/0000/0000";
  const auto wide = runOnTerminal({PYX_TUI_BINARY, "-print", "-width", "200", "long.md"}, options);
  std::size_t widest = 0;
  for (const std::string& line : screenLines(wide.screen)) {
    widest = std::max(widest, termtext::displayWidth(line));
  }
  // At 200 columns the paragraph's first line is well past 100.
  EXPECT_GT(widest, 100u);
  const auto piped = runProcess({PYX_TUI_BINARY, "-print", "long.md"});
  const auto lines = screenLines(piped.out);
  // The first and last words on one line show that nothing was wrapped.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("word0 ") != std::string::npos && line.find("word59") != std::string::npos;
  })) << piped.out;
}

TEST_F(PrintOnTerminal, ChoosesTheStyleFromTheBackgroundTheTerminalReports) {
  struct Case {
    std::optional<std::string> background;
    std::string_view body;
  };
  // Beside plain white and black there is a tinted light and a tinted dark background, so
  // comparing with the two extremes would not be enough. No answer at all falls back to the dark
  // style.
  for (const Case& c :
       {Case{"rgb:ffff/ffff/ffff", kLightBody}, Case{"rgb:fdfd/f6f6/e3e3", kLightBody},
        Case{"rgb:0000/0000/0000", kDarkBody}, Case{"rgb:2828/2c2c/3434", kDarkBody},
        Case{std::nullopt, kDarkBody}}) {
    FakeTerminalOptions options;
    options.background = c.background;
    const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "long.md"}, options);
    const std::string name = c.background.value_or("silent");
    ASSERT_EQ(run.status, 0) << name;
    EXPECT_NE(run.screen.find(c.body), std::string::npos) << name;
    // One round of questions (the pictures' with it), written before the text, and nothing of
    // any answer shown.
    EXPECT_EQ(run.queries, 1) << name;
    // This sequence asks the terminal for its background colour; nothing may be written ahead of
    // it.
    EXPECT_TRUE(run.screen.starts_with("\x1b]11;?\x1b\\")) << name;
    // Asks for the terminal's attributes. If the question were missing, `find` would give `npos`,
    // which is less than nothing, so the check fails then too.
    EXPECT_LT(run.screen.find("\x1b[c"), run.screen.find("Title")) << name;
    // The answers arrive as input, and a terminal still echoing would show them among the text.
    // These two pieces stand for the colour answer and the attributes answer.
    EXPECT_EQ(run.screen.find("rgb:"), std::string::npos) << name;
    EXPECT_EQ(run.screen.find("62;22c"), std::string::npos) << name;
    // A silent terminal costs the time-out once, and no more.
    EXPECT_LT(run.took, std::chrono::seconds(5)) << name;
  }
  // COLORFGBG and an explicit theme need no question about the background, and without
  // pictures none at all.
  for (const auto& [args, env, body] :
       {std::tuple{std::vector<std::string>{"-print", "long.md"},
                   std::vector<std::string>{"COLORFGBG=0;15"}, kLightBody},
        std::tuple{std::vector<std::string>{"-print", "-theme", "dark", "long.md"},
                   std::vector<std::string>{}, kDarkBody}}) {
    FakeTerminalOptions options;
    // The terminal would report white, so the dark body in the second case can come only from
    // `-theme`.
    options.background = "rgb:ffff/ffff/ffff";
    options.env = env;
    std::vector<std::string> argv = {PYX_TUI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto run = runOnTerminal(argv, options);
    EXPECT_EQ(run.screen.find("\x1b]11;?"), std::string::npos);
    EXPECT_NE(run.screen.find(body), std::string::npos);
    // Goes right after the program name, ahead of the other arguments. With the background
    // settled, the pictures were the one remaining reason to ask, so no question is left.
    argv.insert(argv.begin() + 1, "-images=false");
    EXPECT_EQ(runOnTerminal(argv, options).queries, 0);
  }
  // TERM=dumb is not asked either.
  FakeTerminalOptions dumb;
  dumb.env = {"TERM=dumb"};
  const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "long.md"}, dumb);
  EXPECT_EQ(run.queries, 0);
  // With no answer to go by, the dark style is used, as for a silent terminal.
  EXPECT_NE(run.screen.find(kDarkBody), std::string::npos);
}

TEST_F(PrintOnTerminal, ColourInAPipeWhenAskedForNoColourWins) {
  // Settings from the shell that runs the tests would otherwise decide the outcome: the first
  // three switch colour, and the last could change the dark style expected below.
  const ScopedEnv noColor("NO_COLOR", nullptr), force("FORCE_COLOR", nullptr),
      cliForce("CLICOLOR_FORCE", nullptr), colorfgbg("COLORFGBG", nullptr);
  struct Case {
    std::vector<std::string> env;
    bool colour;
  };
  // `FORCE_COLOR` counts when it is not empty, so even "0" turns colour on, while `CLICOLOR_FORCE`
  // is off at "0". `NO_COLOR` beats both.
  for (const Case& c :
       {Case{{}, false}, Case{{"FORCE_COLOR=1"}, true}, Case{{"FORCE_COLOR=0"}, true},
        Case{{"FORCE_COLOR="}, false}, Case{{"CLICOLOR_FORCE=1"}, true},
        Case{{"CLICOLOR_FORCE=0"}, false}, Case{{"NO_COLOR=1", "FORCE_COLOR=1"}, false},
        Case{{"NO_COLOR=1", "CLICOLOR_FORCE=1"}, false}}) {
    const auto r = runProcess({PYX_TUI_BINARY, "-print", "long.md"}, "", c.env);
    const std::string name = c.env.empty() ? "plain pipe" : c.env.front();
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out.find('\x1b') != std::string::npos, c.colour) << name;
    if (c.colour) {
      EXPECT_NE(r.out.find(kDarkBody), std::string::npos) << name;
      // Colour may add escapes but must not move the text: without them the output equals that of
      // the plain pipe.
      EXPECT_EQ(termtext::stripEscapes(r.out),
                runProcess({PYX_TUI_BINARY, "-print", "long.md"}).out);
    }
  }
  // NO_COLOR on a terminal too.
  FakeTerminalOptions options;
  options.background = "rgb:ffff/ffff/ffff";
  options.env = {"NO_COLOR=1"};
  const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "long.md"}, options);
  // Looks for the start of any control sequence, so it rules out the attributes question as well
  // as colours.
  EXPECT_EQ(run.screen.find("\x1b["), std::string::npos) << run.screen;
}

TEST_F(PrintOnTerminal, LinksAreHyperlinksOnATerminalAndNeverInAPipe) {
  dir_.write("links.md", "Read [the guide](docs/guide.md) or [the site](https://example.org/x).\n");
  char host[256] = {};
  // One byte less than the buffer is offered, so the zero at its end stays and terminates even a
  // name that was cut off.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // A hyperlink opens with its address and closes with an empty one. The relative link is expected
  // as a file address with the host's name and the full path.
  const std::string guide =
      "\x1b]8;;file://" + std::string(host) + dir_.path() + "/docs/guide.md\x1b\\";
  const std::string site = "\x1b]8;;https://example.org/x\x1b\\";
  const std::string end = "\x1b]8;;\x1b\\";

  FakeTerminalOptions options;
  options.background = "rgb:0000/0000/0000";
  const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "links.md"}, options);
  ASSERT_EQ(run.status, 0);
  // The visible text is the link's, a relative address shown as written; the hyperlink carries
  // the whole address.
  const std::string shown = termtext::stripEscapes(run.screen);
  EXPECT_NE(shown.find("the guide docs/guide.md"), std::string::npos) << shown;
  const std::size_t start = run.screen.find(guide);
  ASSERT_NE(start, std::string::npos) << run.screen;
  // Searched from behind the opening, so it finds the end that belongs to this link. The text
  // between the two must hold both the link's words and the address shown after them.
  const std::size_t stop = run.screen.find(end, start + guide.size());
  ASSERT_NE(stop, std::string::npos);
  EXPECT_EQ(termtext::stripEscapes(run.screen.substr(start, stop - start)),
            "the guide docs/guide.md");
  EXPECT_NE(run.screen.find(site), std::string::npos) << run.screen;

  // A pipe, coloured or not, and a dumb terminal get no hyperlink, and the joined address.
  const auto piped = runProcess({PYX_TUI_BINARY, "-print", "links.md"}, "", {"FORCE_COLOR=1"});
  EXPECT_EQ(piped.out.find("\x1b]8"), std::string::npos);
  EXPECT_NE(termtext::stripEscapes(piped.out).find("the guide " + dir_.path() + "/docs/guide.md"),
            std::string::npos);
  FakeTerminalOptions dumb;
  dumb.env = {"TERM=dumb"};
  const auto plain = runOnTerminal({PYX_TUI_BINARY, "-print", "links.md"}, dumb);
  EXPECT_EQ(plain.screen.find("\x1b]8"), std::string::npos);
  // Without a hyperlink to carry it, the full path has to be readable in the text.
  EXPECT_NE(plain.screen.find(dir_.path() + "/docs/guide.md"), std::string::npos);
}

TEST_F(PrintOnTerminal, TheLocaleChangesNothing) {
  // Without LANG, in the C locale, wide characters, names and headers come out the same.
  dir_.write(
      "wide-ü.md",
      "# 日本語の見出し\n\n中文，宽字符。 Ünïcödé 😀\n\n| 名前 | 説明 |\n|---|---|\n| a | 速い |\n");
  // `LC_ALL` overrides the other locale variables, so each run below sets just that one.
  const ScopedEnv lang("LANG", nullptr), all("LC_ALL", nullptr);
  // Two documents, because the header with the file name is part of what is compared.
  const std::vector<std::string> args = {PYX_TUI_BINARY, "-print",    "-width",
                                         "30",           "wide-ü.md", "long.md"};
  const auto utf8 = runProcess(args, "", {"LC_ALL=C.UTF-8"});
  const auto plain = runProcess(args, "", {"LC_ALL=C"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, utf8.out);
  EXPECT_NE(plain.out.find("=== wide-ü.md ==="), std::string::npos) << plain.out;
  // The borders fit only if each of these characters counts as two columns: both headings are then
  // 4 wide, as is the cell in the row below.
  EXPECT_NE(plain.out.find("│ 名前 │ 説明 │"), std::string::npos) << plain.out;
}

// A 2 x 2 picture as a 24-bit BMP: a header of 54 bytes, then rows of 8 bytes (padded to 4).
std::string tinyBMP() {
  // Writes the lowest byte first, as BMP numbers are stored: 70 in 4 bytes gives 46 00 00 00 in
  // hexadecimal.
  const auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string out = "BM";
  // The size of the whole file, 54 + 16 = 70 bytes; the offset of the pixels, 54, follows after a
  // reserved field.
  le(out, 54 + 16, 4);
  le(out, 0, 4);
  le(out, 54, 4);
  le(out, 40, 4);
  le(out, 2, 4);
  le(out, 2, 4);
  le(out, 1, 2);
  le(out, 24, 2);
  le(out, 0, 4);
  // The pixel data: 2 rows of 8 bytes. It has to agree with the width, height and depth written
  // above.
  le(out, 16, 4);
  for (int i = 0; i < 4; ++i) le(out, 0, 4);
  // The length is given because the literal contains zero bytes, at the first of which the string
  // would otherwise end. Two pixels of 3 bytes make 6, and 2 more pad the row to 8.
  for (int row = 0; row < 2; ++row) out += std::string("\xff\x00\x00\x00\xff\x00\x00\x00", 8);
  return out;
}

TEST_F(PrintOnTerminal, PicturesDrawnOnlyWhereTheTerminalCanAndTheUserWants) {
  dir_.write("pic.bmp", tinyBMP());
  dir_.write("pic.md", "Before\n\n![the alt](pic.bmp)\n\nAfter\n");
  // The "4" among the attributes is how a terminal announces sixel. Each later case changes one
  // thing from the first, so a picture that is missing can be put down to that change, even where
  // the terminal says it can draw.
  const struct {
    std::string name;
    std::string attributes;
    std::vector<std::string> env, flags;
    bool drawn;
  } cases[] = {
      {"sixel terminal", "?62;4;22c", {}, {}, true},
      {"no sixel", "?62;22c", {}, {}, false},
      {"PYX_IMAGES=0", "?62;4;22c", {"PYX_IMAGES=0"}, {}, false},
      {"-images=false", "?62;4;22c", {}, {"-images=false"}, false},
      {"inside tmux", "?62;4;22c", {"TMUX=/tmp/x,1,0"}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminalOptions options;
    options.background = "rgb:0000/0000/0000";
    options.attributes = c.attributes;
    options.env = c.env;
    std::vector<std::string> argv = {PYX_TUI_BINARY, "-print"};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    argv.push_back("pic.md");
    const auto run = runOnTerminal(argv, options);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_LE(run.queries, 1);  // the background and the pictures asked in one round
    const std::string shown = termtext::stripEscapes(run.screen);
    // Sixel data travels in a device control string, which starts with these two bytes.
    const bool sixel = run.screen.find("\x1bP") != std::string::npos;
    EXPECT_EQ(sixel, c.drawn);
    // Exactly one of the two forms may appear: the text form is missing when the picture is drawn
    // and present when it is not.
    EXPECT_EQ(shown.find("Image: the alt") == std::string::npos, c.drawn) << shown;
    // The alternative text is there in both forms, and the text after the picture must follow it.
    EXPECT_NE(shown.find("the alt"), std::string::npos);
    EXPECT_NE(shown.find("After"), std::string::npos);
  }
}

TEST_F(PrintOnTerminal, ASilentTerminalGetsTheTextFormAfterOneWait) {
  dir_.write("pic.bmp", tinyBMP());
  dir_.write("pic.md", "![the alt](pic.bmp)\n");
  FakeTerminalOptions options;  // answers nothing
  const auto run = runOnTerminal({PYX_TUI_BINARY, "-print", "pic.md"}, options);
  ASSERT_EQ(run.status, 0) << run.screen;
  // The background and the pictures share the one question, so the silence is waited out once and
  // not once for each.
  EXPECT_EQ(run.queries, 1);
  EXPECT_NE(termtext::stripEscapes(run.screen).find("Image: the alt"), std::string::npos);
}

}  // namespace
}  // namespace pyx::app
