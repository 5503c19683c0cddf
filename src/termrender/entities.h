// Resolving the two ways Markdown text spells a character indirectly: backslash escapes of ASCII
// punctuation and HTML character references (named, decimal and hexadecimal). The syntax tree
// keeps text raw, so the renderer resolves it for display.
#pragma once

#include <string>
#include <string_view>

namespace pyx::termrender {

// Appends `raw` with escapes and character references resolved. Unknown names and malformed
// references stay as written; a numeric reference to 0, a surrogate or a value beyond U+10FFFF
// gives U+FFFD.
void appendResolved(std::string& out, std::string_view raw);

// The same, for the targets of links and images.
std::string resolved(std::string_view raw);

}  // namespace pyx::termrender
