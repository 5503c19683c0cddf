// A document's bytes and the syntax tree the configured parser made of them, kept together: every
// position in the tree refers to the bytes, so the two live and go as one. The window keeps one
// per shown document and walks its tree whenever it shows, searches or copies part of it.
#pragma once

#include <memory>
#include <string>

#include "markdown/node.h"

namespace pyx::doc {

struct ParsedDoc {
  std::string path;
  std::string source;
  md::Tree tree;
};

// Parses `source` with the configured parser. The result is never changed afterwards, so any
// number of threads may read it at once.
std::shared_ptr<const ParsedDoc> parseDoc(std::string path, std::string source);

}  // namespace pyx::doc
