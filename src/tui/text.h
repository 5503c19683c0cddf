// Text helpers of the viewer: what a line names, and the search query's editing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pyx::tui {

// The first http or https address in a line.
std::optional<std::string> webAddressIn(std::string_view line);
// The first file name ending in .md or .markdown in a line.
std::optional<std::string> markdownNameIn(std::string_view line);

// Removes the last character (all its bytes) of UTF-8 text.
void dropLastChar(std::string& text);

// Typed or pasted text as it may join the query: line breaks and tabs become spaces and other
// control characters are dropped, so the status line stays one line.
std::string typedText(std::string_view text);

}  // namespace pyx::tui
