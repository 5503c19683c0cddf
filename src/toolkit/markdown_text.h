// Internal: the text of Markdown source as a reader sees it. The syntax tree keeps text raw, so
// the conversion resolves backslash escapes and character references itself.
#pragma once

#include <string>
#include <string_view>

namespace pyx::toolkit::detail {

// Appends `raw` with backslash escapes of ASCII punctuation and character references (named,
// decimal, hexadecimal) resolved. Unknown names and malformed references stay as written; a
// numeric reference to 0, a surrogate or a value past U+10FFFF gives U+FFFD.
void appendResolved(std::string& out, std::string_view raw);
// The same with character references only (autolinks, where backslashes are literal).
void appendReferencesResolved(std::string& out, std::string_view raw);

}  // namespace pyx::toolkit::detail
