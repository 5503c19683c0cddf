// Highlighted code as HTML in class mode, and the stylesheet that colours its classes under one
// of the highlighter's styles. The page writer uses both; they are open for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "highlight/highlight.h"

namespace pyx::html {

// Class of the element that wraps formatted code: <pre class="chroma">.
inline constexpr std::string_view kContainerClass = "chroma";

// Appends code as HTML in class mode: <pre class="chroma"><code>, one <span class="..."> per
// non-Text token, escaped text, </code></pre>. No colours inline and no final line end.
void formatHTML(std::string& out, std::string_view code,
                const std::vector<highlight::TokenSpan>& tokens);

// The stylesheet for formatHTML's classes under a style: a rule for the container (colour and
// background) and one rule per token type whose resolved look differs from plain text. Every
// selector starts with scopeSelector and a space when scopeSelector is not empty, so
// styleCSS(s, "") gives ".chroma { ... }" and ".chroma .k { ... }".
std::string styleCSS(const highlight::Style& style, std::string_view scopeSelector);

}  // namespace pyx::html
