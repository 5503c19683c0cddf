// Text helpers of the viewer: Unicode lower case for the search and the query's editing.
#pragma once

#include <string>
#include <string_view>

#include <re2/re2.h>

namespace pyx::tui {

// The patterns the viewer matches, compiled once.
const RE2& webAddressPattern();    // http and https addresses
const RE2& markdownNamePattern();  // file names ending in .md or .markdown

// Unicode simple lower case, character by character; bytes that are not UTF-8 stay as they are.
std::string lowerText(std::string_view text);

// Removes the last character (all its bytes) of UTF-8 text.
void dropLastChar(std::string& text);

// Typed or pasted text as it may join the query: line breaks and tabs become spaces and other
// control characters are dropped, so the status line stays one line.
std::string typedText(std::string_view text);

}  // namespace pyx::tui
