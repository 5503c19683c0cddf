// Document text made safe for a terminal. Characters that a terminal would act on instead of
// showing (C0 controls, DEL, C1 controls) are turned into visible stand-ins, so a document
// cannot move the cursor, recolour the screen or set the window title; bidirectional
// embeddings, overrides and isolates are shown as marks, so text cannot be shown reversed to
// disguise it; invalid UTF-8 becomes the replacement character.
#pragma once

#include <string>
#include <string_view>

namespace pyx::termtext {

// Appends `text` with every control character shown: C0 as its Unicode control picture (ESC as
// "␛"), DEL as "␡", a C1 control as "␛" followed by its 7-bit equivalent ("␛[" for CSI), and a
// bidirectional control (U+202A to U+202E, U+2066 to U+2069) as its code point ("<U+202E>").
// A tab becomes one space: callers that lay out columns expand tabs before.
void appendVisible(std::string& out, std::string_view text);

// The same, as a new string: for names and messages that reach a terminal.
std::string visible(std::string_view text);

}  // namespace pyx::termtext
