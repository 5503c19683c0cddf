/*
 * Tests how a terminal's image protocol and cell size are worked out. Queries are sent only where
 * drawing is possible; parseReplies reads the raw bytes that come back, and choose and cellSize
 * decide from the parsed result. The environment can rule drawing out whatever the answers say,
 * while a terminal's name alone is not enough to rule it in. The answers here are fixed strings,
 * so no real terminal is needed.
 */
#include "termimage/detect.h"

#include <gtest/gtest.h>

#include <string>

#include "termtext/escape.h"

namespace pyx::termimage {
namespace {

// The id 31 must match the one in the kitty query; an answer for another id is ignored.
constexpr std::string_view kKittyOK = "\x1b_Gi=31;OK\x1b\\";
// A device attributes answer, whose final letter is c. The 4 in the list announces sixel graphics,
// and kXterm below differs in lacking it.
constexpr std::string_view kXtermVT340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view kXterm = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr std::string_view kKittyDA = "\x1b[?62;c";

// The fields not set here keep their defaults, under which drawing is allowed; the tests switch
// multiplexer and enabled themselves.
Environment terminal(std::string term, std::string program = "") {
  Environment env;
  env.terminal = true;
  env.term = std::move(term);
  env.termProgram = std::move(program);
  return env;
}

TEST(Choose, FromEnvironmentAndAnswers) {
  Environment pipe = terminal("xterm-kitty");
  pipe.terminal = false;
  Environment tmux = terminal("xterm-256color");
  tmux.multiplexer = true;
  Environment off = terminal("xterm-kitty");
  off.enabled = false;
  // Three answers in one string, as they would arrive: the kitty reply, a cell size of 17 by 8
  // pixels (height first) and the device attributes.
  const std::string kitty = std::string(kKittyOK) + "\x1b[6;17;8t" + std::string(kKittyDA);
  struct Case {
    const char* name;
    Environment env;
    std::string answers;
    Protocol want;
  };
  // With several protocols on offer, kitty comes before iTerm2 and iTerm2 before sixel. iTerm2 is
  // known by program name, but counts only if the terminal answered something. In the unfinished
  // answer the 4 is present, but without the final c the sequence is not used.
  const Case cases[] = {
      {"kitty", terminal("xterm-kitty"), kitty, Protocol::Kitty},
      {"xterm as a VT340", terminal("xterm"), std::string(kXtermVT340), Protocol::Sixel},
      {"xterm without sixel", terminal("xterm"), std::string(kXterm), Protocol::None},
      {"a feature 44 is not 4", terminal("xterm"), "\x1b[?62;44c", Protocol::None},
      {"iTerm2 by name", terminal("xterm-256color", "iTerm.app"), "\x1b[?62;22c", Protocol::ITerm2},
      {"WezTerm prefers iTerm2 to sixel", terminal("xterm-256color", "WezTerm"),
       std::string(kXtermVT340), Protocol::ITerm2},
      {"WezTerm answering kitty", terminal("xterm-256color", "WezTerm"), kitty, Protocol::Kitty},
      {"kitty error answer", terminal("foot"),
       "\x1b_Gi=31;EINVAL:bad\x1b\\" + std::string(kXtermVT340), Protocol::Sixel},
      {"answer for another id", terminal("xterm"), "\x1b_Gi=7;OK\x1b\\" + std::string(kXterm),
       Protocol::None},
      {"keys typed meanwhile", terminal("xterm"), "j\x1b[Ak" + std::string(kXtermVT340) + "q",
       Protocol::Sixel},
      {"no answer at all", terminal("xterm-kitty"), "", Protocol::None},
      {"no answer, iTerm2 by name", terminal("xterm", "iTerm.app"), "", Protocol::None},
      {"an unfinished answer", terminal("xterm"), "\x1b[?63;1;4", Protocol::None},
      {"a pipe", pipe, kitty, Protocol::None},
      {"TERM=dumb", terminal("dumb"), kitty, Protocol::None},
      {"TERM unset", terminal(""), kitty, Protocol::None},
      {"inside tmux", tmux, kitty, Protocol::None},
      {"TERM of screen", terminal("screen-256color"), kitty, Protocol::None},
      {"TERM of tmux", terminal("tmux-256color"), std::string(kXtermVT340), Protocol::None},
      {"switched off", off, kitty, Protocol::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose(c.env, parseReplies(c.answers)), c.want) << c.name;
  }
}

TEST(Queries, NoneWhereNothingCanBeDrawn) {
  Environment pipe = terminal("xterm-kitty");
  pipe.terminal = false;
  Environment tmux = terminal("xterm-256color");
  tmux.multiplexer = true;
  Environment off = terminal("xterm-kitty");
  off.enabled = false;
  // The two last entries leave multiplexer unset: the start of TERM is enough to recognise screen
  // and tmux.
  const Environment never[] = {pipe,
                               tmux,
                               off,
                               terminal("dumb"),
                               terminal(""),
                               terminal("screen.xterm-256color"),
                               terminal("tmux-256color")};
  for (const Environment& env : never) EXPECT_TRUE(queries(env).empty()) << env.term;
  EXPECT_FALSE(queries(terminal("xterm-256color")).empty());
}

TEST(Queries, AreWholeSequencesWithTheKittyQueryFirst) {
  const auto list = queries(terminal("xterm"));
  ASSERT_FALSE(list.empty());
  // The query describes one pixel of 24-bit colour: three zero bytes, which are AAAA in base64.
  // The action a=q asks for an answer without storing the image.
  EXPECT_EQ(list[0], "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\");
  // A scanned length equal to the string's size means one complete escape sequence with nothing
  // left over.
  for (std::string_view q : list) EXPECT_EQ(termtext::scanEscape(q).length, q.size());
}

TEST(CellSize, FromTheAnswersOrTheWindow) {
  // Columns and rows come first, then pixels: 804 / 100 and 752 / 44 round down to 8 and 17, so
  // the 4 spare pixels each way do not matter.
  const WindowSize xtermWindow{100, 44, 804, 752};  // cells of 8x17 and a border
  struct Case {
    const char* name;
    std::string answers;
    WindowSize window;
    int width;
    int height;
  };
  // Answers give height before width. Code 6 is the cell itself and wins; otherwise the text area
  // (4) is divided by its size in cells (8): 884 / 52 = 17 and 1000 / 125 = 8. A cell size of zero
  // counts as unknown and falls through to that division. A number too large or an incomplete
  // answer leaves the default.
  const Case cases[] = {
      {"cell size answer", "\x1b[6;17;8t", {}, 8, 17},
      {"cell size wins", "\x1b[6;20;10t\x1b[4;884;1000t\x1b[8;52;125t", xtermWindow, 10, 20},
      {"text area over cells", "\x1b[4;884;1000t\x1b[8;52;125t", {}, 8, 17},
      {"unknown cell size", "\x1b[6;0;0t\x1b[4;884;1000t\x1b[8;52;125t", {}, 8, 17},
      {"window pixels", std::string(kXtermVT340), xtermWindow, 8, 17},
      {"window without pixels",
       "",
       {100, 44, 0, 0},
       kDefaultCellSize.width,
       kDefaultCellSize.height},
      {"nothing", "", {}, kDefaultCellSize.width, kDefaultCellSize.height},
      {"absurd answer",
       "\x1b[6;99999999999999;3t",
       {},
       kDefaultCellSize.width,
       kDefaultCellSize.height},
      {"unfinished answer", "\x1b[6;17;8", {}, kDefaultCellSize.width, kDefaultCellSize.height},
      {"too few numbers", "\x1b[6;17t", {}, kDefaultCellSize.width, kDefaultCellSize.height},
  };
  for (const Case& c : cases) {
    const CellSize cell = cellSize(parseReplies(c.answers), c.window);
    EXPECT_EQ(cell.width, c.width) << c.name;
    EXPECT_EQ(cell.height, c.height) << c.name;
  }
}

}  // namespace
}  // namespace pyx::termimage
