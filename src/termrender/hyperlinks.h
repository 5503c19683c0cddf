// Links written as terminal hyperlinks (OSC 8): the address a link's hyperlink carries, and
// lines with the cells that show links wrapped in hyperlinks. Print mode writes them into its
// text; the viewer into the lines it shows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "termrender/termrender.h"

namespace pyx::termrender {

// This machine's name, which file:// addresses carry so that a terminal can tell a local file
// from one on another machine; empty when it has none.
std::string hyperlinkHost();

// The address a hyperlink to `target` carries: a web address as it is (with bytes outside
// ASCII and spaces percent-encoded), a local file as a file:// address on `host`; empty when the
// target leads nowhere a terminal could open (a fragment, a query, a path relative to an unknown
// directory) or holds control characters.
std::string hyperlinkURI(std::string_view target, std::string_view host);

// `line` with each of `cells` (the link cells on this line, in order of column) written as a
// hyperlink; `starts` holds each link's hyperlinkStart, counted from link `firstLink`. A link
// without one is left as it is.
std::string withHyperlinks(std::string_view line, std::span<const LinkCell> cells,
                           std::span<const std::string> starts, std::size_t firstLink = 0);

}  // namespace pyx::termrender
