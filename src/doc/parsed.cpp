#include "doc/parsed.h"

#include "doc/parser.h"

namespace pyx::doc {

std::shared_ptr<const ParsedDoc> parseDoc(std::string path, std::string source) {
  auto doc = std::make_shared<ParsedDoc>();
  doc->path = std::move(path);
  doc->source = std::move(source);
  // Parsed only once the bytes are in their final place.
  doc->tree = parseMarkdown(doc->source);
  return doc;
}

}  // namespace pyx::doc
