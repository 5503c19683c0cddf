// Quoting of values inside messages: double quotes around the text, with backslash escapes for
// quotes, backslashes, control characters and bytes that are not valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pyx::sys {

std::string quote(std::string_view text);

}  // namespace pyx::sys
