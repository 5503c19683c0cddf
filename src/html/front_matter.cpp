// Front matter as a small card above the document: one row per top-level key, the value as
// written. Front matter without any key (a plain text between the fences, say) is shown as its
// lines instead, so that nothing written there is lost.
#include "doc/front_matter.h"
#include "doc/text.h"
#include "html/writer.h"

namespace pyx::html {

void HtmlRenderer::frontMatter(const md::Node* n) {
  const std::string text = doc::linesSource(n, src_);
  const std::vector<doc::FrontMatterEntry> entries =
      doc::frontMatterEntries(text, n->frontMatterFormat());
  if (entries.empty()) {
    if (doc::trimSpace(text).empty()) return;
    b_ += "<pre class=\"front-matter\" aria-label=\"Front matter\">";
    appendEscaped(b_, text);
    b_ += "</pre>\n";
    return;
  }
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
