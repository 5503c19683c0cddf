// GFM tables: a header section and, when there are body rows, a body section.
#include "html/writer.h"

namespace pyx::html {

namespace {

// The leading space lets the result follow the tag name directly: Right gives <td
// style="text-align:right">, None plain <td>, which the page stylesheet aligns left. The inline
// style overrides that rule.
std::string_view alignmentAttribute(md::Alignment align) {
  switch (align) {
    case md::Alignment::None:
      return {};
    case md::Alignment::Left:
      return " style=\"text-align:left\"";
    case md::Alignment::Right:
      return " style=\"text-align:right\"";
    case md::Alignment::Center:
      return " style=\"text-align:center\"";
  }
  return {};
}

}  // namespace

void HtmlRenderer::table(const md::Node* n) {
  b_ += "<table>\n";
  bool inBody = false;
  for (const md::Node* row = n->firstChild; row; row = row->next) {
    if (row->kind == md::NodeKind::TableHeaderRow) {
      b_ += "<thead>\n<tr>\n";
      tableCells(row, "th");
      b_ += "</tr>\n</thead>\n";
      continue;
    }
    // The section opens at the first body row, so a table with only a header gets no empty tbody;
    // inBody also decides whether a closing tag is due.
    if (!inBody) b_ += "<tbody>\n";
    inBody = true;
    b_ += "<tr>\n";
    tableCells(row, "td");
    b_ += "</tr>\n";
  }
  if (inBody) b_ += "</tbody>\n";
  b_ += "</table>\n";
}

void HtmlRenderer::tableCells(const md::Node* row, std::string_view name) {
  for (const md::Node* cell = row->firstChild; cell; cell = cell->next) {
    if (cell->kind != md::NodeKind::TableCell) continue;
    b_.append("<").append(name).append(alignmentAttribute(cell->align())).append(">");
    // Cell content goes through the general walk, which appends to the same b_.
    children(cell);
    b_.append("</").append(name).append(">\n");
  }
}

}  // namespace pyx::html
