// The one configured Markdown parser of the document model and the HTML export: CommonMark with
// the GFM extensions (tables, strikethrough, extended autolinks, task lists), footnotes,
// definition lists, alerts, front matter and emoji shortcodes. Raw HTML stays as written and
// heading attributes are not recognised. The returned tree refers to `source` by offset, so the
// caller keeps the bytes alive beside it.
#pragma once

#include <string_view>

#include "markdown/node.h"

namespace pyx::doc {

md::Tree parseMarkdown(std::string_view source);

}  // namespace pyx::doc
