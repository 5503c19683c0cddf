// What an escape sequence is, for every part of the program that measures, cuts or cleans
// terminal text: CSI sequences (ESC "[", parameters, intermediates, one final byte), string
// sequences (OSC, DCS, APC, PM, SOS) ended by BEL or ESC "\", character-set selections
// (ESC "(" or ")" and one byte) and any other ESC with the byte after it. An unfinished sequence
// runs to the end of the text, so nothing of it is ever shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pyx::termtext {

struct EscapeSequence {
  std::size_t length = 0;  // bytes; 0 when the text does not start with ESC
  bool style = false;      // a colour and style (SGR) sequence, which a line may keep
  // A hyperlink's start or end (OSC 8) of printable ASCII only, which a line may keep too.
  bool hyperlink = false;
};

// The escape sequence at the start of `text`.
EscapeSequence scanEscape(std::string_view text);

// What starts a hyperlink (OSC 8) to `uri`; empty when the address holds anything but printable
// ASCII, since a terminal would act on it. kHyperlinkEnd ends it.
std::string hyperlinkStart(std::string_view uri);
inline constexpr std::string_view kHyperlinkEnd = "\x1b]8;;\x1b\\";

// Whether a hyperlink sequence ends a hyperlink: one to the empty address.
bool endsHyperlink(std::string_view sequence);

// `text` with every escape sequence removed.
std::string stripEscapes(std::string_view text);

}  // namespace pyx::termtext
