// What Markdown text means, as opposed to how it is written: the syntax tree keeps text raw, and
// every output that shows text (the terminal renderer, the HTML page, the window) resolves it
// here, the same way: backslash escapes of ASCII punctuation and HTML character references
// (the HTML5 named references, decimal and hexadecimal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pyx::md {

// The UTF-8 value of an HTML5 named character reference (the name without "&" and ";"), or
// empty.
std::string_view lookupEntity(std::string_view name);

// Resolves the character reference at the start of `text` ("&name;", "&#123;", "&#x7b;"),
// appending its value; returns the bytes it took, 0 when no valid reference starts there. A
// numeric reference to 0, a surrogate or a value beyond U+10FFFF gives U+FFFD.
std::size_t appendReference(std::string& out, std::string_view text);

// Appends `raw` with escapes and character references resolved; unknown names and malformed
// references stay as written.
void appendUnescaped(std::string& out, std::string_view raw);
std::string unescaped(std::string_view raw);

// Appends `raw` with character references resolved and backslashes kept, as in autolinks.
void appendReferencesResolved(std::string& out, std::string_view raw);
std::string referencesResolved(std::string_view raw);

// Appends a resolved link destination percent-encoded as the CommonMark reference renderer
// writes it: ASCII letters, digits and -_.!~*'();/?:@&=+$,%# stay, every other byte becomes
// %XX. The result still needs HTML escaping (for & and ').
void appendPercentEncoded(std::string& out, std::string_view url);

}  // namespace pyx::md
