// Inside the encoders: cutting a band out of a fitted picture, and each protocol's writer.
#pragma once

#include <string>
#include <string_view>

#include "termimage/encode.h"

namespace pyx::termimage::detail {

// The band cut to the picture's rows; count 0 when nothing of it is left.
Band clampBand(const Fit& fit, Band band);

// The pixels of a band. Padded, the result covers the band's cells exactly (columns x count
// cells), transparent where the picture does not reach; otherwise it is as wide as the picture
// and stops at its last pixel row.
Picture bandPixels(const Picture& scaled, const Fit& fit, Band band, bool padded);

// One sixel image (DCS ... ST) of the pixels, flattened over the background.
std::string sixelImage(const Picture& pixels, Rgb background);

// A kitty graphics command carrying the pixels as raw RGBA, with the given keys (without the
// format and size keys, which this adds), split into chunks as the protocol asks.
std::string kittyCommand(const Picture& pixels, std::string_view keys);

// An iTerm2 inline image of the pixels (as PNG) that covers columns x rows cells.
std::string iterm2Image(const Picture& pixels, int columns, int rows);

}  // namespace pyx::termimage::detail
