// A place in the shown document: a part (a block of the document column) and a distance below
// its top, in device-independent units. The reading position is one: whatever moves the
// blocks (wrapping, a new width, text sizes, blocks made), the same place stays at the top.
#pragma once

#include <cstddef>

namespace pyx::gui {

struct Anchor {
  std::size_t block = 0;
  float within = 0;

  friend bool operator==(const Anchor&, const Anchor&) = default;
};

}  // namespace pyx::gui
