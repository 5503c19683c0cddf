// Terminal text for print mode and the terminal viewer: Markdown rendered in the "dark" or
// "light" terminal style (chosen from the theme and, for "auto", from the terminal's reported
// background), with footnotes turned into numbered references and a list at the end, and with
// every escape sequence removed when colour is off. Lines splits the result into screen lines.
// Nothing here keeps state between calls; the patterns are compiled once and only read after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyx::termrender {

// Renders `source` wrapped at `width` columns (0: no wrapping). `theme` is "dark", "light" or
// anything else for automatic choice; without `colour` the text carries no escape sequences.
// Relative link and image targets are shown joined to `baseDir` when it is not empty.
std::string ansi(std::string_view source, std::int64_t width, std::string_view theme, bool colour,
                 std::string_view baseDir);

// The screen lines of rendered text: CR LF read as LF, one final line end dropped.
std::vector<std::string> lines(std::string_view rendered);

// Whether COLORFGBG reports a light background (its last field is 7 or 15).
bool lightBackground();

// The footnote pre-pass: references become "[n]", definitions move to a numbered list under a
// rule and a bold "Footnotes" line at the end. Fenced code is left alone.
std::string preprocess(std::string_view markdown);

// The terminal style for a theme: "dark" or "light"; always "dark" without colour.
std::string_view styleName(std::string_view theme, bool colour);

}  // namespace pyx::termrender
