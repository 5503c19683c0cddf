// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), as data URIs carry it.
#pragma once

#include <string>
#include <string_view>

namespace pyx::sys {

// Appends the encoding of data to out.
void appendBase64(std::string& out, std::string_view data);

// The encoding of data.
std::string base64(std::string_view data);

}  // namespace pyx::sys
