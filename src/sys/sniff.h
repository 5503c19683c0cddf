// Content sniffing: the MIME type of a resource judged from its first bytes, following the
// WHATWG MIME Sniffing rules for a resource of unknown type (HTML, XML and PDF signatures
// included), then images, audio and video, archives and fonts, and finally plain text or
// "application/octet-stream" by whether binary bytes occur.
#pragma once

#include <cstddef>
#include <string_view>

namespace pyx::sys {

// Only this many leading bytes of a resource are looked at.
inline constexpr std::size_t kSniffLength = 512;

// The sniffed type of data (of which at most kSniffLength bytes are read); never empty.
std::string_view sniffMIMEType(std::string_view data);

}  // namespace pyx::sys
