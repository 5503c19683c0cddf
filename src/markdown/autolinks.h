// Scanners for autolinks: the CommonMark ones in angle brackets and the bare web addresses,
// URLs and e-mail addresses that the GFM extension links. Each returns the end (exclusive) of
// what it recognises, or 0.
#pragma once

#include <cstddef>
#include <string_view>

namespace pyx::md {

// "<scheme:...>" or "<local@domain>" at `pos` (which holds '<'); `email` tells which.
std::size_t scanAngleAutolink(std::string_view text, std::size_t pos, bool& email);

// Whether a bare autolink may start after the character before it: at the start of the text,
// after white space, or after one of "*_~(".
bool mayStartBareAutolink(std::string_view text, std::size_t pos);

// "www." at `pos`, with a valid domain and the path after it.
std::size_t scanWwwAutolink(std::string_view text, std::size_t pos);
// "http://", "https://" or "ftp://" at `pos`, with a domain and the path after it.
std::size_t scanUrlAutolink(std::string_view text, std::size_t pos);
// "mailto:" or "xmpp:" at `pos` followed by an address (and for xmpp a resource).
std::size_t scanSchemeEmailAutolink(std::string_view text, std::size_t pos);
// An e-mail address whose local part starts at `pos`; '@' must follow the local part.
std::size_t scanEmailAutolink(std::string_view text, std::size_t pos);
// Characters that may make up the local part of a bare e-mail address.
bool isEmailLocalChar(char c);

}  // namespace pyx::md
