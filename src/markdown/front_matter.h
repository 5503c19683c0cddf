// Front matter: the metadata block that documentation sites put at the very start of a
// Markdown file, YAML between "---" lines or TOML between "+++" lines. The parser only finds
// its lines; what the keys mean is up to the reader of the tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "markdown/node.h"

namespace pyx::md {

struct FrontMatterLines {
  FrontMatterFormat format = FrontMatterFormat::YAML;
  std::vector<Segment> lines;  // the content between the fences, line ends forced to "\n"
  std::size_t end = 0;         // where the text after the closing fence's line starts
  std::size_t lineCount = 0;   // lines taken, both fences included
};

// The front matter that opens at `start` (the first byte of the document after a byte order
// mark): a fence line, any lines, and the same fence again. Nothing when `start` holds no
// fence or the fence is never closed, in which case the text is ordinary Markdown.
std::optional<FrontMatterLines> scanFrontMatter(std::string_view source, std::size_t start);

}  // namespace pyx::md
