// Mouse events as widgets receive them, in absolute device-independent units (the window's
// top-left is 0, 0); Widget::absolutePosition() turns them into a widget's own coordinates.
#pragma once

#include <cstdint>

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

}  // namespace pyx::toolkit
