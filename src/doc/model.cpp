/*
 * Turns a Markdown syntax tree into the plain display blocks of a Doc. parse copies the source,
 * has the tree and the line index made from that copy, then hands the root to blocksOf, which
 * picks a builder by node kind. Quotes, alerts, lists and footnotes lead back into blocksOf or
 * listItem, so nesting in the tree becomes nesting of blocks. The Doc is passed along as shared
 * state: builders read its source to resolve offsets, and meeting the footnote list fills its
 * footnotes. The contents are collected last, because their entries point at blocks by index.
 */
#include "doc/model.h"

#include <algorithm>
#include <iterator>

#include "doc/parser.h"
#include "doc/text.h"

namespace pyx::doc {

namespace {

constexpr std::int64_t kMaxTOCLevel = 3;  // deeper headings stay out of the contents

const char* alignName(md::Alignment align) {
  switch (align) {
    case md::Alignment::None:
      return "";
    case md::Alignment::Left:
      return "left";
    case md::Alignment::Right:
      return "right";
    case md::Alignment::Center:
      return "center";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // checks enum switches can point out an alignment added later.
  return "";
}

// The anchor is made from the plain text, so the text has to be set first and markup never reaches
// the anchor: "Big *Red* Dog" has the text "Big Red Dog" and the anchor "big-red-dog". Two
// headings with the same text get the same anchor.
Block headingBlock(const Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Heading;
  b.level = node->level();
  b.text = inlineText(node, doc.source);
  b.anchor = slug(b.text);
  b.src = blockSource(node, doc.source);
  b.line = lines.line(node);
  return b;
}

// Keeps two forms of the same content: src with its markup, and text with markup gone and runs of
// blanks collapsed, so "a *b*  c" becomes "a b c".
Block paragraphBlock(const Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Paragraph;
  b.src = blockSource(node, doc.source);
  b.text = inlineText(node, doc.source);
  b.line = lines.line(node);
  return b;
}

Block codeBlock(const Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Code;
  // Only a fenced block is asked for its language; an indented one has no info string and leaves
  // lang empty.
  if (node->kind == md::NodeKind::FencedCode) b.lang = node->language();
  b.code = linesSource(node, doc.source);
  b.line = lines.line(node);
  return b;
}

// Takes the Doc as non-const because the recursion through blocksOf may set its footnotes.
Block quoteBlock(Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Quote;
  b.children = blocksOf(doc, lines, node);
  b.line = lines.line(node);
  return b;
}

Block alertBlock(Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Alert;
  b.alert = node->alertType();
  b.text = md::alertTitle(b.alert);
  b.children = blocksOf(doc, lines, node);
  b.line = lines.line(node);
  return b;
}

Block frontMatterBlock(const Doc& doc, const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::FrontMatter;
  b.lang = md::formatName(node->frontMatterFormat());
  b.code = linesSource(node, doc.source);
  // Reads the lines just stored in code, so that assignment must come first. The entries own their
  // strings and stay valid when the block is moved.
  b.frontMatter = frontMatterEntries(b.code, node->frontMatterFormat());
  b.line = lines.line(node);
  return b;
}

Block ruleBlock(const LineIndex& lines, const md::Node* node) {
  Block b;
  b.kind = Kind::Rule;
  b.line = lines.line(node);  // 0: breaks carry no lines
  return b;
}

Block htmlBlock(const Doc& doc, const md::Node* node) {
  Block b;
  b.kind = Kind::HTML;
  b.html = linesSource(node, doc.source);
  return b;
}

// An empty cell still adds an empty string, which keeps later cells in their columns.
std::vector<std::string> cellTexts(const Doc& doc, const md::Node* row) {
  std::vector<std::string> cells;
  for (const md::Node* cell = row->firstChild; cell; cell = cell->next) {
    if (cell->kind == md::NodeKind::TableCell) cells.push_back(inlineText(cell, doc.source));
  }
  return cells;
}

// Splits an item into its own text and the blocks below it. For "- [x] Buy milk" with a nested
// list, src is "Buy milk", task is 1 and the nested list is the only entry in blocks. An item
// without a paragraph keeps an empty src and task -1.
Item listItem(Doc& doc, const LineIndex& lines, const md::Node* node) {
  Item item;
  bool seenParagraph = false;
  for (const md::Node* child = node->firstChild; child; child = child->next) {
    switch (child->kind) {
      case md::NodeKind::Paragraph:
      case md::NodeKind::PlainText:
        if (seenParagraph) {
          item.blocks.push_back(paragraphBlock(doc, lines, child));
        } else {
          // The item's first paragraph is its own text, wherever it stands.
          TaskBox box = cutTaskBox(child, blockSource(child, doc.source));
          item.src = std::move(box.text);
          if (box.found) item.task = box.task;
          seenParagraph = true;
        }
        break;
      case md::NodeKind::List:
        item.blocks.push_back(listBlock(doc, lines, child));
        break;
      case md::NodeKind::FencedCode:
      case md::NodeKind::IndentedCode:
        item.blocks.push_back(codeBlock(doc, lines, child));
        break;
      case md::NodeKind::ThematicBreak:
        item.blocks.push_back(ruleBlock(lines, child));
        break;
      case md::NodeKind::BlockQuote:
        // The quote's content goes through blocksOf, so a heading or table inside it is kept,
        // unlike one that stands directly in the item.
        item.blocks.push_back(quoteBlock(doc, lines, child));
        break;
      // The window cannot show these inside an item, so they are dropped; alerts and front
      // matter only ever stand at the top level.
      case md::NodeKind::Heading:
      case md::NodeKind::Alert:
      case md::NodeKind::FrontMatter:
      case md::NodeKind::HTMLBlock:
      case md::NodeKind::Table:
      case md::NodeKind::DefinitionList:
      case md::NodeKind::Document:
      case md::NodeKind::ListItem:
      case md::NodeKind::TableHeaderRow:
      case md::NodeKind::TableRow:
      case md::NodeKind::TableCell:
      case md::NodeKind::FootnoteList:
      case md::NodeKind::FootnoteDefinition:
      case md::NodeKind::DefinitionTerm:
      case md::NodeKind::DefinitionDescription:
      case md::NodeKind::Text:
      case md::NodeKind::LiteralString:
      case md::NodeKind::CodeSpan:
      case md::NodeKind::Emphasis:
      case md::NodeKind::Strikethrough:
      case md::NodeKind::Link:
      case md::NodeKind::Autolink:
      case md::NodeKind::Image:
      case md::NodeKind::RawHTML:
      case md::NodeKind::TaskCheckBox:
      case md::NodeKind::FootnoteReference:
      case md::NodeKind::FootnoteBackReference:
        break;
    }
  }
  return item;
}

}  // namespace

std::vector<Block> blocksOf(Doc& doc, const LineIndex& lines, const md::Node* container) {
  std::vector<Block> blocks;
  for (const md::Node* child = container->firstChild; child; child = child->next) {
    // Every node kind is listed and there is no default, so a kind added to the parser has to be
    // placed here and in listItem deliberately.
    switch (child->kind) {
      case md::NodeKind::Heading:
        blocks.push_back(headingBlock(doc, lines, child));
        break;
      case md::NodeKind::Paragraph:
      case md::NodeKind::PlainText:
        blocks.push_back(paragraphBlock(doc, lines, child));
        break;
      case md::NodeKind::FencedCode:
      case md::NodeKind::IndentedCode:
        blocks.push_back(codeBlock(doc, lines, child));
        break;
      case md::NodeKind::BlockQuote:
        blocks.push_back(quoteBlock(doc, lines, child));
        break;
      case md::NodeKind::List:
        blocks.push_back(listBlock(doc, lines, child));
        break;
      case md::NodeKind::Table:
        blocks.push_back(tableBlock(doc, child));
        break;
      case md::NodeKind::ThematicBreak:
        blocks.push_back(ruleBlock(lines, child));
        break;
      case md::NodeKind::HTMLBlock:
        blocks.push_back(htmlBlock(doc, child));
        break;
      case md::NodeKind::Alert:
        blocks.push_back(alertBlock(doc, lines, child));
        break;
      case md::NodeKind::FrontMatter:
        blocks.push_back(frontMatterBlock(doc, lines, child));
        break;
      // The braces give content its own scope; without them the later case labels would jump past
      // its initialization, which does not compile.
      case md::NodeKind::FootnoteDefinition: {
        // A definition has no block of its own: its content stands in its place.
        std::vector<Block> content = blocksOf(doc, lines, child);
        blocks.insert(blocks.end(), std::make_move_iterator(content.begin()),
                      std::make_move_iterator(content.end()));
        break;
      }
      case md::NodeKind::FootnoteList:
        // Adds nothing to blocks. The recursion meets the definitions as children and joins their
        // content into one flat list, which replaces any earlier footnotes.
        doc.footnotes = blocksOf(doc, lines, child);
        break;
      // No display block: definition lists among others.
      case md::NodeKind::DefinitionList:
      case md::NodeKind::Document:
      case md::NodeKind::ListItem:
      case md::NodeKind::TableHeaderRow:
      case md::NodeKind::TableRow:
      case md::NodeKind::TableCell:
      case md::NodeKind::DefinitionTerm:
      case md::NodeKind::DefinitionDescription:
      case md::NodeKind::Text:
      case md::NodeKind::LiteralString:
      case md::NodeKind::CodeSpan:
      case md::NodeKind::Emphasis:
      case md::NodeKind::Strikethrough:
      case md::NodeKind::Link:
      case md::NodeKind::Autolink:
      case md::NodeKind::Image:
      case md::NodeKind::RawHTML:
      case md::NodeKind::TaskCheckBox:
      case md::NodeKind::FootnoteReference:
      case md::NodeKind::FootnoteBackReference:
        break;
    }
  }
  return blocks;
}

Block listBlock(Doc& doc, const LineIndex& lines, const md::Node* list) {
  Block b;
  b.kind = Kind::List;
  // The marker alone decides: "1." and "1)" are ordered, a bullet such as "-" is not.
  b.ordered = list->marker() == '.' || list->marker() == ')';
  b.start = list->start();
  b.line = lines.line(list);
  for (const md::Node* child = list->firstChild; child; child = child->next) {
    if (child->kind == md::NodeKind::ListItem) b.items.push_back(listItem(doc, lines, child));
  }
  return b;
}

Block tableBlock(const Doc& doc, const md::Node* table) {
  Block b;
  b.kind = Kind::Table;
  for (const md::Node* row = table->firstChild; row; row = row->next) {
    if (row->kind == md::NodeKind::TableHeaderRow) {
      b.header = cellTexts(doc, row);
      for (const md::Node* cell = row->firstChild; cell; cell = cell->next) {
        // Uses the same cell filter as cellTexts, so aligns[i] belongs to header[i].
        if (cell->kind == md::NodeKind::TableCell) b.aligns.emplace_back(alignName(cell->align()));
      }
    } else if (row->kind == md::NodeKind::TableRow) {
      b.rows.push_back(cellTexts(doc, row));
    }
  }
  return b;
}

// The whole top level is searched for a heading before front matter is looked at, so a level-1
// heading wins even when it comes later. The first one found decides, even if its text is empty.
std::string titleOf(const md::Node* root, std::string_view source) {
  for (const md::Node* child = root->firstChild; child; child = child->next) {
    if (child->kind == md::NodeKind::Heading && child->level() == 1) {
      return inlineText(child, source);
    }
  }
  // Front matter can only be the first block.
  const md::Node* first = root->firstChild;
  if (first && first->kind == md::NodeKind::FrontMatter) {
    // trimSpace returns a view into the temporary title, which lives until the end of this
    // statement; the copy has to be made here.
    return std::string(
        trimSpace(frontMatterTitle(linesSource(first, source), first->frontMatterFormat())));
  }
  return {};
}

TaskBox cutTaskBox(const md::Node* paragraph, std::string_view text) {
  const md::Node* first = paragraph->firstChild;
  // The tree decides, not the text: a "[x]" that the parser did not take as a task box stays in
  // the source.
  if (!first || first->kind != md::NodeKind::TaskCheckBox) return {-1, std::string(text), false};
  const std::int64_t checked = first->checked() ? 1 : 0;
  // On text of nothing but blanks the search gives npos, and min turns that into removing the
  // whole text instead of running past its end.
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  if (text.starts_with('[')) {
    // "[ ]", "[x]" and the like: the closing bracket within the first few bytes.
    const std::size_t close = text.find(']');
    // A missing bracket gives npos, which fails this test too and leaves the text as it is. For
    // "[x]  Buy", close is 2, so three bytes go, then the two spaces, leaving "Buy".
    if (close <= 3) {
      text.remove_prefix(close + 1);
      text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    }
  }
  return {checked, std::string(text), true};
}

Doc parse(std::string_view path, std::string_view source) {
  Doc doc;
  doc.path = path;
  doc.source = source;
  // The tree refers to doc.Source by offset, so parse the copy that the Doc keeps.
  const md::Tree tree = parseMarkdown(doc.source);
  const LineIndex lines(doc.source);
  doc.blocks = blocksOf(doc, lines, tree.root());
  doc.title = titleOf(tree.root(), doc.source);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
    const Block& b = doc.blocks[i];
    // Only top-level blocks are looked at, so headings within quotes or footnotes get no entry.
    // With front matter, a level-1 heading, a paragraph and a level-4 heading, the single entry
    // has block 1.
    if (b.kind == Kind::Heading && b.level <= kMaxTOCLevel) {
      doc.toc.push_back({b.level, b.text, b.anchor, static_cast<std::int64_t>(i)});
    }
  }
  return doc;
}

}  // namespace pyx::doc
