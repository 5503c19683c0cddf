// The terminal UI loop. A Model with Init, Update and View runs on one event loop that owns the
// terminal for the whole run: raw mode, optionally the alternate screen and cell-motion mouse
// reporting, key and mouse decoding, size changes, and a redraw that rewrites only the lines
// that changed. Messages are a std::variant; Update changes the model and answers with a
// Command (nothing, quit, or tasks to run: at once, on a thread of their own, or as steps of
// long work between redraws); View returns the whole screen as text, rows separated by "\n". The
// terminal is put back as it was on every way out, signals and crashes included.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sys/error.h"

namespace pyx::termui {

// The terminal's size in cells; sent at start and after every change.
struct SizeMsg {
  int width = 0;
  int height = 0;
};

enum class KeyType {
  Text,   // typed or pasted characters; `text` holds them
  Named,  // a key without text of its own: arrows, "enter", "ctrl+c", the space bar " "
};

// One key press. `name` is what key tables compare: a typed character is its own name ("j"),
// Alt puts "alt+" in front ("alt+j", "alt+up"), pasted text is wrapped in brackets ("[text]")
// so that it never equals a one-character binding.
struct KeyMsg {
  KeyType type = KeyType::Named;
  std::string name;
  std::string text;  // the characters, in UTF-8, for KeyType::Text
  bool alt = false;
  bool paste = false;
};

enum class MouseButton {
  None,  // motion without a button held
  Left,
  Middle,
  Right,
  WheelUp,
  WheelDown,
  WheelLeft,
  WheelRight,
  Backward,
  Forward,
};

enum class MouseAction {
  Press,
  Release,
  Motion,
};

// A mouse event at a cell, counted from 0 at the top left.
struct MouseMsg {
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::None;
  MouseAction action = MouseAction::Press;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// Anything else a program wants to feed its own model (from a task or from another thread).
struct CustomMsg {
  std::any value;
};

using Msg = std::variant<SizeMsg, KeyMsg, MouseMsg, CustomMsg>;

// Work a model asks the loop to do after Update. A message it returns is delivered to the
// model like any other.
using Task = std::function<std::optional<Msg>()>;

class Command {
 public:
  // How the loop runs a task.
  enum class Kind : std::uint8_t {
    Run,      // on the loop, at once; its message comes before any other
    Release,  // the same, with the terminal handed back meanwhile
    Spawn,    // on a thread of its own, while the loop goes on
    Step,     // on the loop, once the screen is drawn and waiting input is taken
  };
  struct Action {
    Kind kind;
    Task task;
  };

  Command() = default;  // nothing to do
  static Command quit();
  static Command run(Task task);
  // Runs a task that needs the terminal to itself (another program in the foreground): the
  // loop gives the terminal back (normal screen, cooked mode, no mouse) while the task runs,
  // then takes it again and redraws everything.
  static Command release(Task task);
  // Runs a task that may take long or block (reading a pipe, parsing a big document) on a thread
  // of its own; the loop draws and takes keys meanwhile. The thread may outlive the loop, so the
  // task must own what it uses and touch no model.
  static Command spawn(Task task);
  // One step of work done in pieces on the loop: the screen is drawn and the keys that are
  // waiting are handled before the task runs, so a model that answers each step with the next
  // keeps the screen and keys live while it works.
  static Command step(Task task);
  // All of these, in order.
  static Command batch(std::vector<Command> commands);

  bool quits() const { return quit_; }
  bool releases() const;
  // The task of the first action, or none.
  const Task& task() const;
  const std::vector<Action>& actions() const { return actions_; }
  bool empty() const { return !quit_ && actions_.empty(); }

 private:
  static Command of(Kind kind, Task task);

  bool quit_ = false;
  std::vector<Action> actions_;
};

// What a model draws over the text after a frame (pictures in cells its text leaves blank).
struct Graphics {
  std::string key;        // the same key draws the same: nothing is sent again
  std::vector<int> rows;  // the rows it covers, written again (text over it) once it changes
};

class Model {
 public:
  virtual ~Model() = default;
  virtual Command init() = 0;
  virtual Command update(const Msg& msg) = 0;
  virtual std::string view() const = 0;
  // The graphics of the screen View shows; asked after every update.
  virtual Graphics graphics() const { return {}; }
  // The bytes that draw them, with the cursor anywhere; asked when the key changed or the
  // screen was cleared, after the frame's text.
  virtual std::string drawGraphics() { return {}; }
};

struct Options {
  bool altScreen = false;  // draw on the alternate screen and leave the shell's screen alone
  bool mouseCellMotion =
      false;  // report presses, releases, wheel and motion while a button is held
  // The terminal to read keys from and to draw on. -1 picks standard input (or /dev/tty when
  // standard input is not a terminal) and standard output (or /dev/tty when it is not one).
  int input = -1;
  int output = -1;
};

// Runs one model until it quits. Only one program runs at a time in a process.
class Program {
 public:
  Program(Model& model, Options options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Sets up the terminal, runs the loop and restores the terminal. Fails when there is no
  // terminal to take keys from or it cannot be set up, or when the terminal goes away.
  sys::Result<void> run();

  // Delivers a message to the model from any thread; safe before, during and after Run.
  void send(Msg msg);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Shorthand for Program(model, options).Run().
sys::Result<void> run(Model& model, const Options& options);

// The size of the terminal a program with these options would run on, before it runs; none
// when no terminal reports one. The program's first SizeMsg says the same.
std::optional<SizeMsg> terminalSize(const Options& options);

}  // namespace pyx::termui
