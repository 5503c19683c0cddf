// Pictures in the terminal. Once per run the terminal layer writes `queries` (then its
// device-attributes request) to the terminal and hands what came back to `parseReplies`;
// `choose` then names the protocol and `cellSize` the size of a text cell. For each picture a
// document names, `load` reads the local file, `fit` gives the text columns and rows it covers
// and `scale` makes its pixels that size once; `encode` draws it, or a band of its rows, at the
// cursor, and leaves the cursor where it was. Print reserves the picture's rows where the image
// text would stand, writes the alt text on its own line under them, moves back up and draws.
// The viewer keeps the rendered lines' row count (a picture is that many blank rows) and draws
// each picture for the rows it occupies on screen after the text: cut to the band that shows
// when the top or bottom edge cuts it, never over the status line; with kitty it sends each
// picture once (`kittyTransmit`), places bands of it (`kittyPlace`) and erases a placement
// (`kittyErase`) when the picture scrolls away; sixel and iTerm2 pictures are drawn again and
// go when their cells are overwritten. Wherever a picture cannot be drawn it keeps its text form.
#pragma once

#include "termimage/cell.h"
#include "termimage/detect.h"
#include "termimage/encode.h"
#include "termimage/fit.h"
#include "termimage/picture.h"
