// Reading front matter as far as a reader shows it: its top-level keys with their values as
// written (a nested value, a block of text or a list is given as its text, its indentation
// removed), and the document title that a top-level "title" key gives. Nothing else of YAML or
// TOML is interpreted; lines that hold no key are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "markdown/node.h"

namespace pyx::doc {

struct FrontMatterEntry {
  std::string key;
  std::string value;
};

// The top-level entries of front matter text (its lines between the fences), in order. In
// TOML a table ("[name]") is an entry too, whose value is the text of its lines.
std::vector<FrontMatterEntry> frontMatterEntries(std::string_view text,
                                                 md::FrontMatterFormat format);

// The value of the top-level "title" key as text: quotes taken off and their escapes
// resolved, a trailing comment dropped, lines joined by spaces. Empty when there is none.
std::string frontMatterTitle(std::string_view text, md::FrontMatterFormat format);

}  // namespace pyx::doc
