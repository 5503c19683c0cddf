// The terminal a program runs on, held for the length of a run: raw mode, the chosen screen
// and mouse modes, and the signal handlers that put it all back if the process is killed or
// crashes. Destroying the object restores the terminal; so does any fatal signal, which is
// then raised again with its previous handling.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

#include "sys/error.h"
#include "termui/termui.h"

namespace pyx::termui {

class Terminal {
 public:
  // Takes over the terminal. `wakeFd` is the write end of a pipe that gets one byte 'w' each
  // time the terminal's size changes.
  static sys::Result<std::unique_ptr<Terminal>> open(const Options& options, int wakeFd);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int input() const { return in_; }
  // The size in cells, when the terminal reports a usable one.
  std::optional<SizeMsg> size() const;
  sys::Result<void> write(std::string_view bytes) const;

  // Gives the terminal back as it was found, for another program to use for a while.
  void release();
  // Takes it again after release: raw mode and the run's screen and mouse modes.
  sys::Result<void> resume();

 private:
  Terminal() = default;
  int in_ = -1;
  int out_ = -1;
  int opened_ = -1;     // /dev/tty when we opened it ourselves
  bool armed_ = false;  // modes changed and handlers installed, so there is something to undo
  termios raw_{};       // the mode of the run
  std::string enter_;   // what sets the run's screen and mouse modes
};

// The byte a resize writes into the wake pipe.
inline constexpr char kWakeResize = 'w';

}  // namespace pyx::termui
