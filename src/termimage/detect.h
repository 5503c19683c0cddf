// Which picture protocol a terminal speaks and how large its character cells are, judged from
// the environment and from the terminal's answers to a few queries. Everything here is pure:
// the terminal layer writes the queries, adds its device-attributes request and hands back the
// bytes it read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "termimage/cell.h"

namespace pyx::termimage {

enum class Protocol {
  None,    // pictures keep their text form
  Kitty,   // the kitty graphics protocol (kitty, Ghostty, Konsole, WezTerm when enabled)
  Sixel,   // DEC sixel graphics (xterm -ti vt340, foot, mlterm, WezTerm)
  ITerm2,  // the iTerm2 inline image protocol (iTerm2, WezTerm)
};

// What the process knows about its terminal without asking it.
struct Environment {
  std::string term;          // TERM
  std::string termProgram;   // TERM_PROGRAM
  bool enabled = true;       // the user's switch; false turns pictures off
  bool terminal = false;     // the output is a terminal, not a pipe or a file
  bool multiplexer = false;  // inside tmux or screen (TMUX or STY set)
};

// The environment of this process, for an output that is or is not a terminal.
Environment processEnvironment(bool enabled, bool terminal);

// What the terminal answered to the queries.
struct Replies {
  bool answered = false;              // it answered anything at all
  bool kitty = false;                 // the kitty graphics query was answered OK
  bool sixel = false;                 // the primary device attributes list sixel graphics (4)
  std::optional<CellSize> cell;       // CSI 6 ; height ; width t
  std::optional<CellSize> textArea;   // CSI 4 ; height ; width t, in pixels
  std::optional<CellSize> textCells;  // CSI 8 ; rows ; columns t (width columns, height rows)
};

// The queries to write, in this order, before the device-attributes request that ends the
// round. Empty when the environment already rules pictures out, so that a pipe, a dumb
// terminal or a multiplexer never waits for answers.
std::span<const std::string_view> queries(const Environment& env);

// The answers found in what was read from the terminal. Anything else in it (keys typed
// meanwhile, unknown answers) is skipped.
Replies parseReplies(std::string_view bytes);

// The protocol to draw with: none when the user turned pictures off, the output is not a
// terminal, TERM is dumb or unset, inside tmux or screen (no pass-through), or when the terminal
// answered nothing; otherwise kitty when it answered the kitty query, iTerm2 when
// TERM_PROGRAM names iTerm.app or WezTerm, sixel when the device attributes list it.
Protocol choose(const Environment& env, const Replies& replies);

// The terminal's size as the kernel keeps it (TIOCGWINSZ): cells, and pixels where the terminal
// fills them in (xterm does, though it answers no size query unless allowed to).
struct WindowSize {
  int columns = 0;
  int rows = 0;
  int width = 0;  // pixels
  int height = 0;
};

// The cell size: the one the terminal reported, else its text area in pixels divided by its
// rows and columns, from its answers or else from the window size; kDefaultCellSize when none
// of these is plausible.
CellSize cellSize(const Replies& replies, const WindowSize& window = {});

}  // namespace pyx::termimage
