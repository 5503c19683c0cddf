// The walk over the syntax tree: what each kind of node writes before and after its children.
#include <string>

#include "doc/text.h"
#include "html/writer.h"

namespace pyx::html {

namespace {

using md::NodeKind;

// A full stop or a closing bracket as marker, as in "1." or "1)", makes a list ordered; any other
// marker gives a bulleted one. Both list() and leave() ask here, so the opening and closing tags
// agree.
bool isOrdered(const md::Node* list) {
  return list->marker() == '.' || list->marker() == ')';
}

}  // namespace

// Writes the children in order and hands finished output to the sink between them. The size is
// tested only after a whole child, so a piece can be larger than passOnBytes_. What is left below
// that limit stays in b_ for the caller, as does everything when there is no sink.
void HtmlRenderer::children(const md::Node* node) {
  for (const md::Node* child = node->firstChild; child; child = child->next) {
    write(child);
    if (sink_ && b_.size() >= passOnBytes_) {
      // The buffer is emptied right after this call, so a sink that keeps the piece needs its own
      // copy.
      sink_(b_);
      b_.clear();
    }
  }
}

// The result of enter() tells the walk whether to go down into the node. leave() writes nothing
// for the kinds where enter() returns false, since those are already complete.
void HtmlRenderer::write(const md::Node* node) {
  md::walk(node, [this](const md::Node* n, bool entering) {
    if (entering) return enter(n);
    leave(n);
    return true;
  });
}

// Returns true when the children are to follow inside what was just opened, false when the node is
// written in full here. A kind that opens an element and returns true needs its closing tag in
// leave().
bool HtmlRenderer::enter(const md::Node* n) {
  switch (n->kind) {
    case NodeKind::Document:
    case NodeKind::TableHeaderRow:  // rows and cells are written by table()
    case NodeKind::TableRow:
    case NodeKind::TableCell:
      return true;
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
      b_ += "<p>";
      return true;
    case NodeKind::Heading:
      heading(n);
      return true;
    case NodeKind::ThematicBreak:
      b_ += "<hr>\n";
      return false;
    case NodeKind::FencedCode:
      codeBlock(n->language(), doc::linesSource(n, src_));
      return false;
    case NodeKind::IndentedCode:
      // An indented block names no language, so the lexer is chosen with an empty word and the
      // code itself.
      codeBlock({}, doc::linesSource(n, src_));
      return false;
    case NodeKind::BlockQuote:
      b_ += "<blockquote>\n";
      return true;
    case NodeKind::Alert:
      alert(n);
      return true;
    case NodeKind::FrontMatter:
      frontMatter(n);
      return false;
    case NodeKind::List:
      list(n);
      return true;
    case NodeKind::ListItem:
      // The class belongs in the opening tag, so the item is searched for its check box before the
      // walk reaches it.
      b_ += hasTaskBox(n) ? "<li class=\"task\">" : "<li>";
      return true;
    case NodeKind::HTMLBlock:
      // Shown as its source, never passed through.
      b_ += "<pre class=\"rawhtml\">";
      appendEscaped(b_, doc::linesSource(n, src_));
      b_ += "</pre>\n";
      return false;
    case NodeKind::Table:
      table(n);
      return false;
    case NodeKind::FootnoteList:
      b_ += "<section class=\"footnotes\">\n<hr>\n<ol>\n";
      return true;
    case NodeKind::FootnoteDefinition:
      // This id is the target of the "#fn-" links below, and reserveFootnoteIds() enters the same
      // string in ids_ to keep it from headings; the three must change together.
      b_ += "<li id=\"fn-" + std::to_string(footnoteIndex(n)) + "\">";
      return true;
    case NodeKind::DefinitionList:
      b_ += "<dl>\n";
      return true;
    case NodeKind::DefinitionTerm:
      b_ += "<dt>";
      return true;
    case NodeKind::DefinitionDescription:
      b_ += "<dd>";
      return true;
    case NodeKind::Text:
      text(n);
      return false;
    case NodeKind::LiteralString:
      // Copied with HTML escaping only: unlike in text(), backslashes and character references are
      // not resolved.
      appendEscaped(b_, n->destination());
      return false;
    case NodeKind::CodeSpan:
      codeSpan(n);
      return false;
    case NodeKind::Emphasis:
      b_ += n->level() == 2 ? "<strong>" : "<em>";
      return true;
    case NodeKind::Strikethrough:
      b_ += "<del>";
      return true;
    case NodeKind::Link:
      link(n);
      return true;
    case NodeKind::Autolink:
      autolink(n);
      return false;
    case NodeKind::Image:
      // The children become the alt text, so they must not be walked again.
      image(n);
      return false;
    case NodeKind::RawHTML:
      // Shown as typed, never passed through.
      for (const md::Segment& segment : n->lines())
        appendEscaped(b_, md::segmentValue(segment, src_));
      return false;
    case NodeKind::TaskCheckBox:
      b_ += n->checked() ? "<input type=\"checkbox\" checked disabled> "
                         : "<input type=\"checkbox\" disabled> ";
      return false;
    case NodeKind::FootnoteReference: {
      // With number 2 and reference index 3, the link goes to "#fn-2", shows [2] and has the id
      // "fnref-2-3"; an index up to 1 gives plain "fnref-2".
      const std::string number = std::to_string(footnoteIndex(n));
      b_ += "<sup class=\"fnref\"><a href=\"#fn-" + number + "\" id=\"" + referenceId(n) + "\">[" +
            number + "]</a></sup>";
      return false;
    }
    case NodeKind::FootnoteBackReference:
      // One link back to each reference, after the note's text.
      b_ += " <a href=\"#" + referenceId(n) + "\" class=\"footnote-backref\">\xE2\x86\xA9</a>";
      return false;
  }
  // Reached only by a kind without a case above: its children are still written, with nothing
  // around them.
  return true;
}

void HtmlRenderer::leave(const md::Node* n) {
  switch (n->kind) {
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
      b_ += "</p>\n";
      return;
    case NodeKind::Heading:
      b_ += "</h" + std::to_string(n->level()) + ">\n";
      return;
    case NodeKind::BlockQuote:
      b_ += "</blockquote>\n";
      return;
    case NodeKind::Alert:
      b_ += "</div>\n";
      return;
    case NodeKind::List:
      b_ += isOrdered(n) ? "</ol>\n" : "</ul>\n";
      return;
    case NodeKind::ListItem:
    case NodeKind::FootnoteDefinition:
      b_ += "</li>\n";
      return;
    case NodeKind::FootnoteList:
      b_ += "</ol>\n</section>\n";
      return;
    case NodeKind::DefinitionList:
      b_ += "</dl>\n";
      return;
    case NodeKind::DefinitionTerm:
      b_ += "</dt>\n";
      return;
    case NodeKind::DefinitionDescription:
      b_ += "</dd>\n";
      return;
    case NodeKind::Emphasis:
      // Must test the level just as enter() does, or the tags would not match.
      b_ += n->level() == 2 ? "</strong>" : "</em>";
      return;
    case NodeKind::Strikethrough:
      b_ += "</del>";
      return;
    case NodeKind::Link:
      b_ += "</a>";
      return;
    // Nothing around their children, or complete when entered.
    case NodeKind::Document:
    case NodeKind::TableHeaderRow:
    case NodeKind::TableRow:
    case NodeKind::TableCell:
    case NodeKind::ThematicBreak:
    case NodeKind::FencedCode:
    case NodeKind::IndentedCode:
    case NodeKind::HTMLBlock:
    case NodeKind::Table:
    case NodeKind::FrontMatter:
    case NodeKind::Text:
    case NodeKind::LiteralString:
    case NodeKind::CodeSpan:
    case NodeKind::Autolink:
    case NodeKind::Image:
    case NodeKind::RawHTML:
    case NodeKind::TaskCheckBox:
    case NodeKind::FootnoteReference:
    case NodeKind::FootnoteBackReference:
      return;
  }
}

// Writes only the opening tag; the items follow from the walk. A list that begins at 3 gets
// start="3", while 1 is what HTML assumes anyway and is left out.
void HtmlRenderer::list(const md::Node* n) {
  if (!isOrdered(n)) {
    b_ += "<ul>\n";
    return;
  }
  b_ += "<ol";
  if (n->start() > 1) b_ += " start=\"" + std::to_string(n->start()) + "\"";
  b_ += ">\n";
}

}  // namespace pyx::html
