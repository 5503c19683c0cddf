// The escape sequences that draw a fitted picture, or a band of its text rows, at the cursor:
// sixel, the kitty graphics protocol and the iTerm2 inline image protocol. A picture covers no
// more than the cells its Fit reserves (kitty and iTerm2 are told those cells, so a terminal
// whose cells differ from the Fit's still keeps it inside them), and every drawing leaves the
// cursor where it was (termimage.h says how callers use them).
#pragma once

#include <cstdint>
#include <string>

#include "termimage/detect.h"
#include "termimage/fit.h"
#include "termimage/picture.h"

namespace pyx::termimage {

// Text rows [first, first + count) of a fitted picture; a band beyond the picture is cut to it.
struct Band {
  int first = 0;
  int count = 0;
};

// The whole picture.
inline Band wholeBand(const Fit& fit) {
  return {0, fit.rows};
}

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// Draws a band of `scaled` (a picture of fit.width x fit.height pixels) with its top left corner
// at the cursor. Sixel has no transparency: it shows translucent pixels over `background`, which
// should be the terminal's background colour. Empty for Protocol::None and for an empty band.
std::string encode(const Picture& scaled, const Fit& fit, Protocol protocol, Band band,
                   Rgb background);

// The kitty protocol can keep a picture and show parts of it again without sending it again:
// a viewer transmits each picture once under an id (1 or more), places a band of it wherever
// it appears on screen (placing it again under the same placement id moves it), erases the
// placement when the picture leaves the screen, and forgets the picture when it is done.
std::string kittyTransmit(const Picture& scaled, const Fit& fit, std::uint32_t id);
std::string kittyPlace(const Fit& fit, Band band, std::uint32_t id, std::uint32_t placement);
std::string kittyErase(std::uint32_t id, std::uint32_t placement);
std::string kittyForget(std::uint32_t id);

}  // namespace pyx::termimage
