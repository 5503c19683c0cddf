// Input events as widgets receive them. Mouse events are in absolute device-independent units
// (the window's top-left is 0, 0); Widget::absolutePosition() turns them into a widget's own
// coordinates.
//
// Keys: one event per key press (and per repeat), named as a person types it. Typed characters
// are themselves ("j", "G" with Shift, " ", "/", "é"); other keys have names ("down", "up",
// "left", "right", "PageDown", "PageUp", "Home", "End", "Return", "Escape", "Tab",
// "BackSpace", "Delete", "Insert", "F1".."F12"); with Ctrl held a letter or digit is "ctrl+"
// and the lower-case letter or the digit ("ctrl+f", "ctrl+0"), and plus and minus are
// "ctrl+plus" and "ctrl+minus". A named key keeps its name with Ctrl held.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/geometry.h"

namespace pyx::toolkit {

enum class MouseButton : std::uint8_t { Primary, Secondary, Middle };

struct MouseEvent {
  Point position;
  MouseButton button = MouseButton::Primary;
  int clicks = 1;      // presses in quick succession at about one place: 2 double, 3 triple
  bool shift = false;  // Shift held at the press
};

struct ScrollEvent {
  Point position;
  float dx = 0;  // wheel notches, positive to the right
  float dy = 0;  // wheel notches, positive upwards (away from the user)
};

struct KeyEvent {
  std::string name;
  bool shift = false;

  // A typed character (one code point, not a named key).
  bool typed() const;
};

}  // namespace pyx::toolkit
