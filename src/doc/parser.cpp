#include "doc/parser.h"

namespace pyx::doc {

// Every extension on: the model and the export must see the same tree for the same bytes.
md::Tree parseMarkdown(std::string_view source) {
  return md::parse(source, md::Extensions::all());
}

}  // namespace pyx::doc
