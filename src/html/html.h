// The HTML export's page writer: one Markdown document as a single self-contained HTML page
// with its own stylesheet, the stylesheet of highlighted code (light, and dark under the
// reader's dark colour scheme), heading anchors, footnotes, and local images embedded as data
// URIs; with CDN set, the head also loads Mermaid (diagram blocks) and KaTeX (math) from a
// public content delivery network. Raw HTML in the document is shown as text, never passed
// through, and link or image addresses that could run script are written empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "markdown/node.h"

namespace pyx::html {

struct HTMLOptions {
  std::string title;         // page title, trimmed; when nothing is left the name passed to HTML
  bool cdn = false;          // load the diagram and formula scripts
  std::string version;       // for the footer; "dev" when empty
  std::string baseDir;       // where relative image paths are resolved; empty: not embedded
  bool embedImages = false;  // replace local image sources by data URIs
};

// The whole page for the document src, parsed into tree by the configured parser; name (the
// document's path as the caller knows it) is only the fall-back title.
std::string html(std::string_view name, const md::Tree& tree, std::string_view src,
                 const HTMLOptions& opt);
// The same page handed to sink in pieces as it is written (about a megabyte each), so that a
// long page never has to be held whole.
void writePage(std::string_view name, const md::Tree& tree, std::string_view src,
               const HTMLOptions& opt, const std::function<void(std::string_view)>& sink);

// The stylesheet of highlighted code: the light export style, then the dark one inside
// "@media (prefers-color-scheme: dark)".
std::string highlightCSS();

// The page's own stylesheet (without the style element around it).
std::string_view pageStylesheet();

// HTML escaping as every writer of the page uses it: & ' < > and the double quote become
// "&amp;", "&#39;", "&lt;", "&gt;" and "&#34;"; NUL and bytes that are no UTF-8 become U+FFFD
// (the page declares UTF-8); every other byte is copied.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace pyx::html
