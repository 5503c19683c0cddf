// The CommonMark reference HTML of a syntax tree, for conformance tests only: it resolves
// the escapes and entity references that the tree keeps raw, percent-encodes destinations as
// the CommonMark examples expect, and writes the GFM, footnote and definition-list nodes the
// way the example files of this folder expect. Also the HTML normaliser that the comparison
// applies to both sides.
#pragma once

#include <string>
#include <string_view>

#include "markdown/node.h"

namespace pyx::md::test {

std::string referenceHtml(const Node* root, std::string_view source);

// Canonical form of an HTML fragment for comparison: white space collapsed outside "pre" and
// dropped beside block-level tags, tag names lower case, attributes sorted, self-closing
// slashes dropped, and character references decoded and re-escaped uniformly.
std::string normalizeHtml(std::string_view html);

}  // namespace pyx::md::test
