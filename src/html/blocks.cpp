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
  // Repeats count from 0: "intro", "intro-0", "intro-1"; an id that is taken already, whether
  // by a heading or a footnote, moves on to the next free suffix.
  std::string id = slug;
  if (ids_.contains(id)) {
    std::int64_t& next = slugs_[slug];
    do {
      id = slug + "-" + std::to_string(next++);
    } while (ids_.contains(id));
  }
  ids_.insert(id);
  return id;
}

std::string referenceId(const md::Node* node) {
  const std::string id = "fnref-" + std::to_string(node->number());
  return node->refIndex() <= 1 ? id : id + "-" + std::to_string(node->refIndex());
}

void HtmlRenderer::reserveFootnoteIds(const md::Node* root) {
  const md::Node* notes = root->lastChild();
  if (!notes || notes->kind != md::NodeKind::FootnoteList) return;
  md::walk(notes, [this](const md::Node* n, bool entering) {
    if (!entering) return true;
    if (n->kind == md::NodeKind::FootnoteDefinition) {
      ids_.insert("fn-" + std::to_string(n->number()));
    } else if (n->kind == md::NodeKind::FootnoteBackReference) {
      ids_.insert(referenceId(n));  // one for each reference to the note
    }
    return true;
  });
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
