// Front matter as a small card above the document: one row per top-level key, the value as
// written. Nothing is written when the front matter holds no key.
#include "doc/front_matter.h"
#include "doc/text.h"
#include "html/writer.h"

namespace pyx::html {

void HtmlRenderer::frontMatter(const md::Node* n) {
  const std::vector<doc::FrontMatterEntry> entries =
      doc::frontMatterEntries(doc::linesSource(n, src_), n->frontMatterFormat());
  if (entries.empty()) return;
  b_ += "<table class=\"front-matter\" aria-label=\"Front matter\">\n<tbody>\n";
  for (const doc::FrontMatterEntry& entry : entries) {
    b_ += "<tr><th scope=\"row\">";
    appendEscaped(b_, entry.key);
    b_ += "</th><td>";
    appendEscaped(b_, entry.value);
    b_ += "</td></tr>\n";
  }
  b_ += "</tbody>\n</table>\n";
}

}  // namespace pyx::html
