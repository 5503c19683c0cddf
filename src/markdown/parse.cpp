#include "markdown/alerts.h"
#include "markdown/blocks.h"
#include "markdown/builder.h"
#include "markdown/context.h"
#include "markdown/inlines.h"
#include "markdown/node.h"
#include "sys/fs.h"

namespace pyx::md {

namespace {

bool holdsInlines(NodeKind kind) {
  switch (kind) {
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
    case NodeKind::Heading:
    case NodeKind::TableCell:
    case NodeKind::DefinitionTerm:
      return true;
    default:
      return false;
  }
}

// A list item whose first paragraph starts with "[ ]", "[x]" or "[X]" that stayed literal
// text gets a check box in place of those characters and the white space after them.
void addTaskBox(Node* paragraph, std::string_view source, Arena& arena) {
  std::span<const Segment> lines = asLeafBlock(paragraph)->lines;
  if (lines.empty()) return;
  const Segment& line = lines.front();
  std::size_t s = line.start;
  if (line.stop < s + 3 || source[s] != '[' || source[s + 2] != ']') return;
  char mark = source[s + 1];
  if (mark != ' ' && mark != '\t' && mark != 'x' && mark != 'X') return;
  Node* first = paragraph->firstChild;
  if (!first || first->kind != NodeKind::Text || asSegment(first)->segment.start != s) return;
  std::size_t end = s + 3;
  while (end < line.stop && (source[end] == ' ' || source[end] == '\t')) ++end;
  Node* node = first;
  bool removed = false;
  while (node && node->kind == NodeKind::Text) {
    auto* text = asSegment(node);
    if (text->segment.start >= end) break;
    Node* next = node->next;
    if (text->segment.stop <= end) {
      if (text->softBreak || text->hardBreak) {
        text->segment.start = text->segment.stop;
      } else {
        markRemoved(node);
        removed = true;
      }
    } else {
      text->segment.start = static_cast<std::uint32_t>(end);
      break;
    }
    node = next;
  }
  if (removed) dropRemoved(paragraph);
  auto* box = newNode<CheckBoxNode>(arena, NodeKind::TaskCheckBox);
  box->checked = mark == 'x' || mark == 'X';
  prependChild(paragraph, box);
}

class InlinePhase {
 public:
  InlinePhase(ParseContext& context, FootnoteNumbering* footnotes)
      : context_(context), parser_(context, footnotes) {}

  // Parses the inline content of every leaf under `root`, in document order.
  void run(Node* root) {
    Node* node = root;
    while (node) {
      bool descend = true;
      if (holdsInlines(node->kind)) {
        parser_.parse(node, node->lines(), node->kind == NodeKind::TableCell);
        if (context_.extensions.taskLists && node->parent &&
            node->parent->kind == NodeKind::ListItem && node->parent->firstChild == node &&
            (node->kind == NodeKind::Paragraph || node->kind == NodeKind::PlainText)) {
          addTaskBox(node, context_.source, context_.arena);
        }
        descend = false;
      }
      if (descend && node->firstChild) {
        node = node->firstChild;
        continue;
      }
      while (node != root && !node->next) node = node->parent;
      if (node == root) return;
      node = node->next;
    }
  }

 private:
  ParseContext& context_;
  InlineParser parser_;
};

void addBackReferences(FootnoteNode* definition, Arena& arena) {
  Node* target = definition->lastChild;
  if (!target || target->kind != NodeKind::Paragraph) target = definition;
  for (std::uint32_t i = 1; i <= definition->references; ++i) {
    auto* back = newNode<BackReferenceNode>(arena, NodeKind::FootnoteBackReference);
    back->number = definition->number;
    back->refIndex = static_cast<int>(i);
    appendChild(target, back);
  }
}

}  // namespace

// Every document a mode reads fits the tree's 32-bit offsets.
static_assert(sys::kMaxDocumentBytes <= kMaxSource);

Tree parse(std::string_view source, const Extensions& extensions) {
  source = source.substr(0, kMaxSource);  // offsets are 32-bit
  Tree tree;
  TreeBuilder builder(tree);
  ParseContext context{source, extensions, builder.arena(), {}, {}};
  BlockParser blocks(context);
  BlockNode* document = blocks.parse();

  // Footnote definitions leave their place; the referenced ones return in the list at the end.
  for (FootnoteNode* definition : context.footnotes.all) unlinkBlock(definition);
  if (extensions.alerts) markAlerts(document, source);
  FootnoteNumbering numbering(context.footnotes);
  InlinePhase inlines(context, extensions.footnotes ? &numbering : nullptr);
  inlines.run(document);
  // A definition's own text may reference further footnotes, which join the end of the order.
  for (std::size_t i = 0; i < numbering.order().size(); ++i) inlines.run(numbering.order()[i]);
  if (!numbering.order().empty()) {
    BlockNode* list = newBlock(builder.arena(), NodeKind::FootnoteList);
    appendChild(document, list);
    for (FootnoteNode* definition : numbering.order()) {
      appendChild(list, definition);
      addBackReferences(definition, builder.arena());
    }
  }
  builder.setRoot(document);
  return tree;
}

}  // namespace pyx::md
