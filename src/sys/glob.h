// Shell-style patterns applied per path element: "*" any run of characters other than "/",
// "?" one such character, "[...]" a class with ranges and "^" negation, "\" escaping the next
// character. Characters are UTF-8 code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::sys {

inline constexpr std::string_view kBadPattern = "syntax error in pattern";

// Whether the name matches the whole pattern; an error for a malformed pattern.
Result<bool> globMatch(std::string_view pattern, std::string_view name);

// The characters that make a text a pattern; a backslash alone only escapes.
inline constexpr std::string_view kGlobMeta = "*?[";

// True when the text holds a character that makes it a pattern.
bool hasGlobMeta(std::string_view text);

// The existing paths that match the pattern, in byte order. Directories that cannot be read
// are skipped silently.
Result<std::vector<std::string>> glob(std::string_view pattern);

}  // namespace pyx::sys
