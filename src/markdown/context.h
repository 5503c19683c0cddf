// What the phases of one parse share: the source, the switched-on extensions, the arena, the
// link reference definitions and the footnote definitions found by block parsing.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "markdown/arena.h"
#include "markdown/builder.h"
#include "markdown/links.h"
#include "markdown/node.h"

namespace pyx::md {

struct FootnoteDefinitions {
  // The first definition of each label; a later one with the same label is never used.
  std::unordered_map<std::string_view, FootnoteNode*> byLabel;
  // Every definition in source order; all of them leave their place in the tree.
  std::vector<FootnoteNode*> all;

  void add(FootnoteNode* definition) {
    byLabel.try_emplace(definition->label, definition);
    all.push_back(definition);
  }
};

struct ParseContext {
  std::string_view source;
  Extensions extensions;
  Arena& arena;
  ReferenceMap references;
  FootnoteDefinitions footnotes;
};

}  // namespace pyx::md
