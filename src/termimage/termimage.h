// Pictures in the terminal. Once per run the terminal layer writes `queries` to the terminal,
// then its device-attributes request, and hands all it read back to `parseReplies`; `choose`
// names the protocol (none for a pipe, TERM=dumb, tmux or screen, or a silent terminal) and
// `cellSize` the pixels of a text cell, from the answers or the window size (TIOCGWINSZ). For
// each picture a document names, `load` reads the local file, `fit` gives the text columns and
// rows it covers and `scale` makes its pixels that size, once. `encode` draws the picture, or a
// band of its rows, with its top left corner at the cursor and leaves the cursor there; the
// picture must end above the screen's last row, since some terminals move the cursor below a
// picture and would scroll. Print writes the picture's rows as blank lines where the image
// text would be, the alt text on its own line under them, then moves back up and draws. The
// viewer renders a picture as that many blank lines, so wrapping and line counts stay right,
// and after each frame draws every picture for the rows it occupies: the band that shows when
// the top or bottom edge cuts it, never on the status line. With kitty it sends each picture
// once (`kittyTransmit`), places the showing band (`kittyPlace`) and erases the placement
// (`kittyErase`) when the picture leaves the screen, since kitty keeps pictures over text
// changes; a sixel or iTerm2 picture goes with the text of its cells, so every row that showed
// one must be written again, even when its text did not change. Wherever a picture cannot be
// drawn it keeps its text form.
#pragma once

#include "termimage/cell.h"
#include "termimage/detect.h"
#include "termimage/encode.h"
#include "termimage/fit.h"
#include "termimage/picture.h"
