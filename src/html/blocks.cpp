// Heading anchors, task items and footnote numbers.
#include <string>

#include "doc/text.h"
#include "html/writer.h"

namespace pyx::html {

void HtmlRenderer::heading(const md::Node* n) {
  b_ += "<h" + std::to_string(n->level()) + " id=\"";
  appendEscaped(b_, uniqueSlug(doc::inlineText(n, src_)));
  b_ += "\">";
}

std::string HtmlRenderer::uniqueSlug(std::string_view text) {
  std::string slug = doc::slug(text);
  if (slug.empty()) slug = "section";
  auto [it, added] = slugs_.try_emplace(slug, 0);
  if (added) return slug;
  // Repeats count from 0: "intro", "intro-0", "intro-1". Suffixed anchors are not recorded.
  return slug + "-" + std::to_string(it->second++);
}

bool hasTaskBox(const md::Node* item) {
  for (const md::Node* child = item->firstChild; child; child = child->next) {
    if (child->kind == md::NodeKind::TaskCheckBox) return true;
    const bool paragraph =
        child->kind == md::NodeKind::Paragraph || child->kind == md::NodeKind::PlainText;
    if (paragraph && child->firstChild && child->firstChild->kind == md::NodeKind::TaskCheckBox) {
      return true;
    }
  }
  return false;
}

int footnoteIndex(const md::Node* node) {
  for (; node; node = node->parent) {
    if (node->kind == md::NodeKind::FootnoteReference ||
        node->kind == md::NodeKind::FootnoteDefinition) {
      return node->number();
    }
  }
  return 0;
}

}  // namespace pyx::html
