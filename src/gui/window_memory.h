// What the window keeps between runs besides reading places: the zoom and its size, in a small
// file beside the places ($XDG_STATE_HOME/pyx/window), replaced atomically. A line that does not
// read as a known value is ignored on its own, so a damaged file costs at most that value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sys/error.h"
#include "toolkit/geometry.h"

namespace pyx::gui {

struct WindowMemory {
  float zoom = 1;                     // one of kZoomSteps
  std::optional<toolkit::Size> size;  // in units; none when unknown
};

// The file, or empty when there is no state folder.
std::string windowMemoryFile();

// "zoom 1.25" and "size 1000 780" lines; anything else is left out.
WindowMemory parseWindowMemory(std::string_view text);
std::string formatWindowMemory(const WindowMemory& memory);

// What the file holds; the defaults when it is missing or unreadable.
WindowMemory readWindowMemory(const std::string& file);
sys::Result<void> keepWindowMemory(const std::string& file, const WindowMemory& memory);

}  // namespace pyx::gui
