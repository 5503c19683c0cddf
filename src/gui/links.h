// Where a link of the document leads: a web address (opened in the reader's browser), a place
// in the shown document ("#heading-anchor"), another Markdown document beside it (shown in the
// window), or somewhere the window does not go (other schemes, local files that are not
// Markdown). Only http, https and mailto addresses ever reach the browser, and never through
// a shell.
#pragma once

#include <string>
#include <string_view>

#include "sys/error.h"

namespace pyx::gui {

struct LinkTarget {
  enum class Kind : unsigned char { Web, Anchor, Document, Unsupported };
  Kind kind = Kind::Unsupported;
  // Web: the address as written. Anchor: the fragment without "#", percent-decoded.
  // Document: the absolute, cleaned path. Unsupported: the address as written.
  std::string value;
  // Document: the heading it leads to, as Anchor's value; empty for the document's top.
  std::string fragment = {};
};

// `docPath` is the shown document's path; relative document links are joined to its folder.
LinkTarget resolveLink(std::string_view url, std::string_view docPath);

// Opens a web address in the reader's browser; anything else is refused with an error.
sys::Result<void> openWebAddress(const std::string& url);

}  // namespace pyx::gui
