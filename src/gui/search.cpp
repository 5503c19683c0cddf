/*
 * Finds matches by running each block's copy text through the lowering and a plain substring
 * search, so the query must arrive lowered too.
 */
#include "gui/search.h"

#include <algorithm>

#include "doc/text.h"
#include "gui/part_text.h"
#include "sys/path.h"

namespace pyx::gui {

std::vector<std::int64_t> searchParts(const LoadedDoc& d, std::string_view lowered) {
  std::vector<std::int64_t> hits;
  WalkContext context{d.doc->source, sys::dirName(d.doc->path)};
  for (std::size_t i = 0; i < d.parts.firstFootnote; ++i) {
    std::string text = doc::lowerText(partText(d.parts.parts[i], context));
    // After this, the query "a b" matches cells copied as "a\tb".
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    if (text.find(lowered) != std::string::npos) hits.push_back(static_cast<std::int64_t>(i));
  }
  return hits;
}

}  // namespace pyx::gui
