/*
 * Turns Markdown source into a tree of blocks in one pass over its lines, keeping the text of leaf
 * blocks as segments of the source. For each line, parse sets the line bounds and processLine
 * matches the blocks still open, lets tryStarts open new ones, and hands what is left to a leaf.
 * The steps share a cursor (offset_, column_, partialTab_), the deepest open block (tip_), the
 * deepest block the line matched (lastMatched_) and the lines of the open leaf (pending_). A block
 * gets its stored lines, its tightness or its removal from the tree in finalize, so blocks must be
 * closed from the deepest outwards and before a new sibling is added.
 */
#include "markdown/blocks.h"

#include <cstring>

#include "markdown/chars.h"
#include "markdown/front_matter.h"
#include "markdown/html.h"
#include "markdown/table.h"

namespace pyx::md {

namespace {

// Tabs advance to the next multiple of this many columns.
constexpr std::size_t kTabStop = 4;
// Columns of indentation that make a line indented code.
constexpr std::size_t kCodeIndent = 4;
// Digits an ordered list marker may have.
constexpr std::size_t kMaxListDigits = 9;
// Empty cells added to short table rows, beyond one per source byte, in one document.
constexpr std::size_t kPaddedCellBudget = 1 << 16;

// The start loop in processLine stops at these kinds: their lines are raw, so a '#' or '>' inside
// them opens nothing.
bool acceptsLinesDirectly(NodeKind kind) {
  return kind == NodeKind::FencedCode || kind == NodeKind::IndentedCode ||
         kind == NodeKind::HTMLBlock;
}

// Steers addChild, which closes blocks upwards until this says yes. The document accepts what its
// case does not exclude, so the climb for ordinary blocks ends there at the latest. Items,
// descriptions and terms need their list as parent, so the list has to be added first.
bool canContain(NodeKind parent, NodeKind child) {
  switch (parent) {
    case NodeKind::Document:
    case NodeKind::BlockQuote:
    case NodeKind::ListItem:
    case NodeKind::FootnoteDefinition:
    case NodeKind::DefinitionDescription:
      return child != NodeKind::ListItem && child != NodeKind::DefinitionDescription &&
             child != NodeKind::DefinitionTerm;
    case NodeKind::List:
      return child == NodeKind::ListItem;
    case NodeKind::DefinitionList:
      return child == NodeKind::DefinitionDescription || child == NodeKind::DefinitionTerm;
    default:
      return false;
  }
}

// Just the last child is looked at, since a new sibling is added after the earlier ones have been
// closed. The kind is checked before the cast because table rows, cells and terms are not block
// nodes.
BlockNode* openLastChild(const BlockNode* node) {
  Node* last = node->lastChild;
  if (!last || !hasBlockState(last->kind)) return nullptr;
  auto* block = asBlock(last);
  return block->open ? block : nullptr;
}

// Tables count too: both go on with any line that is not blank, so the same limits on what may
// interrupt them apply.
bool isParagraphLike(const BlockNode* block) {
  return block->kind == NodeKind::Paragraph || block->kind == NodeKind::Table;
}

// The two kinds that looseness switches between.
bool isInlineBlock(NodeKind kind) {
  return kind == NodeKind::Paragraph || kind == NodeKind::PlainText;
}

// Whether a block, or the last of its descendants that lists and descriptions lead to, ended
// with a blank line.
bool endsWithBlankLine(Node* node) {
  while (node && hasBlockState(node->kind)) {
    auto* block = asBlock(node);
    if (block->lastLineBlank) return true;
    switch (node->kind) {
      case NodeKind::List:
      case NodeKind::ListItem:
      case NodeKind::DefinitionList:
      case NodeKind::DefinitionDescription:
        // An empty container gives null here, which ends the loop with false.
        node = block->lastChild;
        break;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace

// The filler allowance grows with the input: a source of 1000 bytes gets 65536 + 1000 = 66536
// filler cells for all its tables together.
BlockParser::BlockParser(ParseContext& context)
    : context_(context),
      source_(context.source),
      arena_(context.arena),
      paddedCellBudget_(kPaddedCellBudget + context.source.size()) {}

BlockNode* BlockParser::parse() {
  document_ = newBlock(arena_, NodeKind::Document);
  tip_ = document_;
  // One scan up front picks the line search: without any '\r', a plain memchr for '\n' finds each
  // line end.
  bool hasCarriageReturn =
      !source_.empty() && std::memchr(source_.data(), '\r', source_.size()) != nullptr;
  // A byte order mark is not content.
  std::size_t pos = source_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  if (context_.extensions.frontMatter) pos = takeFrontMatter(pos);
  const char* data = source_.data();
  while (pos < source_.size()) {
    std::size_t end;
    if (hasCarriageReturn) {
      end = pos;
      while (end < source_.size() && !isLineEnd(data[end])) ++end;
    } else {
      const void* found = std::memchr(data + pos, '\n', source_.size() - pos);
      end =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : source_.size();
    }
    std::size_t next = end;
    if (next < source_.size()) {
      // "\r\n" counts as one line end: in "a\r\nb" the first line has end 1 and next 3. On a last
      // line without a line end, next equals end and the loop stops after it.
      next += (data[next] == '\r' && next + 1 < source_.size() && data[next + 1] == '\n') ? 2 : 1;
    }
    // lineEnd_ excludes the line end and lineNext_ includes it; segments are cut at one or the
    // other.
    lineStart_ = pos;
    lineEnd_ = end;
    lineNext_ = next;
    processLine();
    ++lineNumber_;
    pos = next;
  }
  // At the end of the input the remaining open blocks are closed from the tip up to the document.
  // The parent is read first because finalize may unlink the block from the tree.
  while (tip_) {
    auto* parent = asBlock(tip_->parent);
    finalize(tip_);
    tip_ = parent;
  }
  return document_;
}

std::size_t BlockParser::takeFrontMatter(std::size_t pos) {
  std::optional<FrontMatterLines> found = scanFrontMatter(source_, pos);
  if (!found) return pos;
  // addChild makes the new block the tip, so the lines below close it by hand and make the
  // document the tip again; otherwise the first content line would find it open.
  BlockNode* block = addChild(document_, NodeKind::FrontMatter);
  static_cast<FrontMatterNode*>(block)->format = found->format;
  if (!found->lines.empty()) {
    asLeafBlock(block)->lines = {arena_.copyArray(found->lines.data(), found->lines.size()),
                                 found->lines.size()};
  }
  block->open = false;
  tip_ = lastMatched_ = document_;
  // Later blocks take their startLine from this counter, so the lines skipped here have to be
  // counted.
  lineNumber_ += found->lineCount;
  return found->end;
}

// ---- line scanning -----------------------------------------------------------------------

void BlockParser::findNextNonspace() {
  // Looks ahead without moving the cursor. Indentation is counted in columns from column_, so a
  // tab that is partly used up counts for its remainder: with column_ at 2 on a tab, columns goes
  // to 4 and indent_ is 2.
  std::size_t i = offset_;
  std::size_t columns = column_;
  while (i < lineEnd_) {
    char c = source_[i];
    if (c == ' ') {
      ++i;
      ++columns;
    } else if (c == '\t') {
      ++i;
      columns += kTabStop - columns % kTabStop;
    } else {
      break;
    }
  }
  blank_ = i >= lineEnd_;
  nextNonspace_ = i;
  nextNonspaceColumn_ = columns;
  indent_ = columns - column_;
}

// Consumes `count` columns when `columns` is set, otherwise `count` characters, and stops at the
// line end. A tab can be used up in part: on a tab at column 0, one column moves column_ to 1,
// leaves offset_ on the tab and sets partialTab_; the next call sees 3 columns left.
void BlockParser::advanceOffset(std::size_t count, bool columns) {
  while (count > 0 && offset_ < lineEnd_) {
    if (source_[offset_] == '\t') {
      std::size_t toTabStop = kTabStop - column_ % kTabStop;
      if (columns) {
        partialTab_ = toTabStop > count;
        std::size_t step = toTabStop > count ? count : toTabStop;
        column_ += step;
        if (!partialTab_) ++offset_;
        count -= step;
      } else {
        partialTab_ = false;
        column_ += toTabStop;
        ++offset_;
        --count;
      }
    } else {
      partialTab_ = false;
      ++offset_;
      ++column_;
      --count;
    }
  }
}

// Relies on findNextNonspace having run for the current cursor position.
void BlockParser::advanceToNextNonspace() {
  offset_ = nextNonspace_;
  column_ = nextNonspaceColumn_;
  partialTab_ = false;
}

// ---- one line ----------------------------------------------------------------------------

void BlockParser::processLine() {
  offset_ = lineStart_;
  column_ = 0;
  partialTab_ = false;
  lineDone_ = false;
  BlockNode* container = document_;
  bool allMatched = true;
  // Walks down the open blocks from the document. Each match consumes its own prefix, such as ">
  // ", so the next non-space position has to be found again for every level.
  while (BlockNode* child = openLastChild(container)) {
    findNextNonspace();
    Match match = continueBlock(child);
    // The line was a closing fence. continueBlock has already finalised the code block and moved
    // tip_, so nothing remains to be stored.
    if (match == Match::LineDone) {
      previousLineBlank_ = false;
      return;
    }
    if (match == Match::No) {
      allMatched = false;
      break;
    }
    container = child;
  }
  // Blocks between this one and tip_ did not match but stay open for now, because the line may
  // still turn out to be a lazy continuation of the paragraph at the tip.
  lastMatched_ = container;
  // Needed even though the loop repeats it: for a code or HTML container the loop does not run,
  // and blank_ must describe the rest of the line after the last consumed prefix.
  findNextNonspace();

  bool started = false;
  // Each round may open one more level: "> - # x" opens a quote, then a list with an item, then a
  // heading, which ends the loop as a leaf.
  while (!acceptsLinesDirectly(container->kind)) {
    findNextNonspace();
    // While the open paragraph is still the tip, the line may yet continue it lazily; once a
    // start has opened a new container it no longer can.
    Start start = tryStarts(container, isParagraphLike(tip_));
    if (start == Start::None) {
      // Table rows are read from offset_, so leading white space is skipped here. A leaf that has
      // just started breaks out below instead and keeps its indentation.
      advanceToNextNonspace();
      break;
    }
    started = true;
    if (start == Start::Leaf) break;
  }

  // For example, after "> a" a line "b" does not match the quote, yet the paragraph inside it is
  // still the tip, so "b" is added to that paragraph.
  if (!started && !allMatched && !blank_ && tip_->kind == NodeKind::Paragraph) {
    // A lazy continuation line: it belongs to the open paragraph whatever its containers.
    addParagraphLine();
    previousLineBlank_ = false;
    return;
  }
  // When a block was started, its start method has already closed the unmatched ones.
  if (!started) closeUnmatched();

  // Remember blank lines where list looseness will look for them.
  Node* lastChild = container->lastChild;
  if (blank_ && lastChild && hasBlockState(lastChild->kind)) {
    asBlock(lastChild)->lastLineBlank = true;
  }
  // A line holding just a marker, such as "-", leaves a blank rest but is not a blank line;
  // counting it would make the list loose.
  bool emptyItemStart = (container->kind == NodeKind::ListItem ||
                         container->kind == NodeKind::DefinitionDescription ||
                         container->kind == NodeKind::FootnoteDefinition) &&
                        !container->firstChild && container->startLine == lineNumber_;
  container->lastLineBlank = blank_ && container->kind != NodeKind::BlockQuote &&
                             container->kind != NodeKind::FencedCode && !emptyItemStart;
  // A blank line counts for the deepest matched container, so marks that earlier lines left on its
  // ancestors are cleared.
  for (Node* up = container->parent; up; up = up->parent) asBlock(up)->lastLineBlank = false;
  previousLineBlank_ = blank_;

  // Set by starts that use up the whole line: headings, thematic breaks, opening fences and table
  // delimiter rows.
  if (lineDone_) return;
  switch (container->kind) {
    case NodeKind::FencedCode:
    case NodeKind::IndentedCode:
      addCodeLine();
      break;
    case NodeKind::HTMLBlock:
      addHtmlLine(container);
      break;
    case NodeKind::Paragraph:
      addParagraphLine();
      break;
    case NodeKind::Table:
      addTableRow(asTable(container));
      break;
    // The container holds blocks rather than text, so text needs a paragraph of its own; addChild
    // first closes containers, such as a list, that cannot hold one.
    default:
      if (!blank_) {
        addChild(container, NodeKind::Paragraph);
        addParagraphLine();
      }
      break;
  }
}

// Decides whether an open block goes on with this line. On Yes the block's prefix has been
// consumed; on No the cursor has not moved, so the rest can be tried as a new start in the parent.
BlockParser::Match BlockParser::continueBlock(BlockNode* block) {
  switch (block->kind) {
    // A list matches without a test because its items decide. If the line does not belong to it,
    // addChild closes it when something it cannot contain is added.
    case NodeKind::Document:
    case NodeKind::List:
    case NodeKind::DefinitionList:
      return Match::Yes;
    case NodeKind::BlockQuote:
      if (indent_ <= 3 && charAt(nextNonspace_) == '>') {
        advanceToNextNonspace();
        advanceOffset(1, false);
        // One column after '>' belongs to the marker, even out of a tab: in ">\tx" the tab covers
        // columns 1 to 3, one is taken and two remain as content.
        if (isSpaceOrTab(peek())) advanceOffset(1, true);
        return Match::Yes;
      }
      return Match::No;
    case NodeKind::ListItem:
    case NodeKind::DefinitionDescription: {
      // An item starts with at most one blank line.
      if (blank_ && !block->firstChild) return Match::No;
      // A white-space line keeps what lies beyond the item's indentation, as code needs.
      const auto* item = static_cast<const ItemNode*>(block);
      // For "  10. x" the marker is indented by 2 and the content by 4 (three for "10." and one
      // space), so later lines need 6 columns.
      std::size_t need = item->markerIndent + item->contentIndent;
      if (indent_ >= need) {
        advanceOffset(need, true);
        return Match::Yes;
      }
      if (blank_) {
        advanceToNextNonspace();
        return Match::Yes;
      }
      return Match::No;
    }
    // Both go on while lines are indented for code or blank.
    case NodeKind::FootnoteDefinition:
    case NodeKind::IndentedCode:
      // Four columns go and the rest is kept: a code line indented by six keeps two spaces. A
      // blank line with less indentation is stored in code as an empty line.
      if (indent_ >= kCodeIndent) {
        advanceOffset(kCodeIndent, true);
        return Match::Yes;
      }
      if (blank_) {
        advanceToNextNonspace();
        return Match::Yes;
      }
      return Match::No;
    case NodeKind::FencedCode: {
      const auto* code = static_cast<const FencedCodeNode*>(block);
      // A closing fence uses the opening character, is at least as long as the opening and has
      // nothing but white space after it. A fence of four backticks is therefore not closed by a
      // line of three.
      if (indent_ <= 3 && charAt(nextNonspace_) == code->fenceChar) {
        std::size_t i = nextNonspace_;
        while (charAt(i) == code->fenceChar) ++i;
        if (i - nextNonspace_ >= code->fenceLength) {
          std::size_t j = i;
          while (isSpaceOrTab(charAt(j))) ++j;
          if (j >= lineEnd_) {
            auto* parent = asBlock(block->parent);
            finalize(block);
            tip_ = parent;
            return Match::LineDone;
          }
        }
      }
      // Content loses at most the indentation of the opening fence: with a fence indented by 2, a
      // line indented by 3 keeps one space and a line indented by 1 loses just that one.
      for (std::size_t k = code->fenceIndent; k > 0 && isSpaceOrTab(peek()); --k) {
        advanceOffset(1, true);
      }
      return Match::Yes;
    }
    case NodeKind::HTMLBlock:
      // Kinds from 6 up end at a blank line. The lower kinds go through blank lines and end in
      // addHtmlLine, on a line that holds their end condition.
      return blank_ && block->htmlKind >= 6 ? Match::No : Match::Yes;
    case NodeKind::Paragraph:
    case NodeKind::Table:
      // Any other line matches here; what interrupts a paragraph or table is decided afterwards by
      // tryStarts.
      return blank_ ? Match::No : Match::Yes;
    default:
      return Match::No;
  }
}

// Tries the starts in order of precedence and points `container` at the block it opens. "---"
// under a paragraph becomes a heading before it can be a thematic break, and "- - -" becomes a
// thematic break before it can be a list item. A start that fails falls through to the checks
// below the switch: ":--|:--" is no description but may still be a table delimiter row.
BlockParser::Start BlockParser::tryStarts(BlockNode*& container, bool maybeLazy) {
  const Extensions& ext = context_.extensions;
  bool indented = indent_ >= kCodeIndent;
  if (!indented && !blank_) {
    char c = source_[nextNonspace_];
    switch (c) {
      case '>':
        return startBlockQuote(container);
      case '#':
        if (startAtxHeading(container)) return Start::Leaf;
        break;
      case '`':
      case '~':
        if (startFence(container)) return Start::Leaf;
        break;
      case '<':
        if (startHtmlBlock(container, maybeLazy)) return Start::Leaf;
        break;
      case '[':
        if (ext.footnotes && startFootnote(container)) return Start::Container;
        break;
      case ':':
        if (ext.definitionLists && startDescription(container)) return Start::Container;
        break;
      default:
        break;
    }
    if ((c == '=' || c == '-') && container->kind == NodeKind::Paragraph) {
      // On None the container may have changed to the paragraph's parent, so the checks that
      // follow read its kind afresh.
      if (trySetextHeading(container) == Start::Leaf) return Start::Leaf;
    }
    if ((c == '*' || c == '-' || c == '_') && startThematicBreak(container)) return Start::Leaf;
    if ((c == '-' || c == '+' || c == '*' || isDigit(c)) && startListItem(container)) {
      return Start::Container;
    }
    if (ext.tables && container->kind == NodeKind::Paragraph && startTable(container)) {
      return Start::Leaf;
    }
  }
  // Indented text after an open paragraph continues it, so indented code cannot interrupt one.
  if (indented && !maybeLazy && !blank_) {
    startIndentedCode(container);
    return Start::Leaf;
  }
  return Start::None;
}

// ---- block starts ------------------------------------------------------------------------

BlockParser::Start BlockParser::startBlockQuote(BlockNode*& container) {
  // At the depth limit the '>' is left as text, which bounds the nesting of the tree.
  if (container->depth + 1 >= kMaxBlockDepth) return Start::None;
  advanceToNextNonspace();
  advanceOffset(1, false);
  if (isSpaceOrTab(peek())) advanceOffset(1, true);
  closeUnmatched();
  container = addChild(container, NodeKind::BlockQuote);
  return Start::Container;
}

bool BlockParser::startAtxHeading(BlockNode*& container) {
  std::size_t i = nextNonspace_;
  int level = 0;
  // Counts up to seven so that a run of seven or more '#' is told apart from a valid six and
  // rejected.
  while (charAt(i) == '#' && level <= 6) {
    ++i;
    ++level;
  }
  if (level > 6 || !(i >= lineEnd_ || isSpaceOrTab(source_[i]))) return false;
  std::size_t start = i;
  while (start < lineEnd_ && isSpaceOrTab(source_[start])) ++start;
  std::size_t end = lineEnd_;
  while (end > start && isSpaceOrTab(source_[end - 1])) --end;
  std::size_t closing = end;
  while (closing > start && source_[closing - 1] == '#') --closing;
  // A closing run of '#' is dropped when white space precedes it or it is all there is: "# a ##"
  // gives "a", "# a#" keeps "a#", and "## ##" gives an empty heading.
  if (closing < end && (closing == start || isSpaceOrTab(source_[closing - 1]))) {
    end = closing;
    while (end > start && isSpaceOrTab(source_[end - 1])) --end;
  }
  closeUnmatched();
  BlockNode* heading = addChild(container, NodeKind::Heading);
  heading->level = level;
  if (start < end) {
    Segment segment = makeSegment(start, end);
    // The line is stored directly rather than through pending_, which is empty by now because the
    // leaf before was finalised; finalize therefore leaves these lines as they are.
    asLeafBlock(heading)->lines = {arena_.copyArray(&segment, 1), 1};
  }
  // Read from the heading rather than from `container`, because addChild may have climbed to an
  // ancestor.
  auto* parent = asBlock(heading->parent);
  finalize(heading);
  tip_ = lastMatched_ = parent;
  container = heading;
  lineDone_ = true;
  return true;
}

bool BlockParser::startFence(BlockNode*& container) {
  char fence = source_[nextNonspace_];
  std::size_t i = nextNonspace_;
  while (charAt(i) == fence) ++i;
  std::size_t length = i - nextNonspace_;
  if (length < 3) return false;
  // A backtick fence may not have a backtick later on its line, so "```a```" remains inline code
  // in a paragraph. Tilde fences have no such limit.
  if (fence == '`' && std::memchr(source_.data() + i, '`', lineEnd_ - i) != nullptr) return false;
  std::size_t infoStart = i;
  while (infoStart < lineEnd_ && isSpaceOrTab(source_[infoStart])) ++infoStart;
  std::size_t infoEnd = lineEnd_;
  while (infoEnd > infoStart && isSpaceOrTab(source_[infoEnd - 1])) --infoEnd;
  closeUnmatched();
  auto* code = static_cast<FencedCodeNode*>(addChild(container, NodeKind::FencedCode));
  code->fenceChar = fence;
  code->fenceLength = static_cast<std::uint32_t>(length);
  code->fenceIndent = static_cast<std::uint32_t>(indent_);
  code->info = source_.substr(infoStart, infoEnd - infoStart);
  // The language is the first word of the info string: "cpp numbered" gives "cpp". An empty info
  // string gives an empty language.
  std::size_t word = 0;
  while (word < code->info.size() && !isSpaceOrTab(code->info[word])) ++word;
  code->language = code->info.substr(0, word);
  container = code;
  lineDone_ = true;
  return true;
}

bool BlockParser::startHtmlBlock(BlockNode*& container, bool maybeLazy) {
  // Passed on because an HTML start may be subject to stricter conditions when it would cut off a
  // paragraph.
  bool interrupts = isParagraphLike(container) || maybeLazy;
  int kind = htmlBlockStart(source_.substr(0, lineEnd_), nextNonspace_, interrupts);
  if (kind == 0) return false;
  closeUnmatched();
  // lineDone_ stays unset because the opening line is content too: processLine passes it to
  // addHtmlLine, which may also end the block on the same line.
  container = addChild(container, NodeKind::HTMLBlock);
  container->htmlKind = static_cast<std::uint8_t>(kind);
  return true;
}

BlockParser::Start BlockParser::trySetextHeading(BlockNode*& container) {
  char c = source_[nextNonspace_];
  std::size_t i = nextNonspace_;
  while (charAt(i) == c) ++i;
  while (isSpaceOrTab(charAt(i))) ++i;
  if (i < lineEnd_) return Start::None;
  // Definitions have to be taken out first, since what is left decides whether there is any text
  // to make a heading of.
  resolveReferences();
  auto* parent = asBlock(container->parent);
  if (pending_.empty()) {
    // Only link reference definitions: the underline is not an underline after all.
    finalize(container);
    // After "[a]: /u" a line "===" therefore finds the parent as its container, and the remaining
    // starts are tried there before it becomes a new paragraph.
    tip_ = lastMatched_ = container = parent;
    return Start::None;
  }
  // The paragraph node itself becomes the heading. Changing the kind before finalize makes it
  // store the pending lines without looking for definitions again.
  container->kind = NodeKind::Heading;
  container->level = c == '=' ? 1 : 2;
  finalize(container);
  tip_ = lastMatched_ = parent;
  lineDone_ = true;
  return Start::Leaf;
}

bool BlockParser::startThematicBreak(BlockNode*& container) {
  char c = source_[nextNonspace_];
  int count = 0;
  // White space may stand between the marks, so "* * *" counts three; any other character rules
  // the line out.
  for (std::size_t i = nextNonspace_; i < lineEnd_; ++i) {
    if (source_[i] == c) {
      ++count;
    } else if (!isSpaceOrTab(source_[i])) {
      return false;
    }
  }
  if (count < 3) return false;
  closeUnmatched();
  BlockNode* rule = addChild(container, NodeKind::ThematicBreak);
  auto* parent = asBlock(rule->parent);
  finalize(rule);
  tip_ = lastMatched_ = parent;
  container = rule;
  lineDone_ = true;
  return true;
}

bool BlockParser::startFootnote(BlockNode*& container) {
  if (charAt(nextNonspace_ + 1) != '^' || container->depth + 1 >= kMaxBlockDepth) return false;
  std::size_t labelStart = nextNonspace_ + 2;
  std::size_t i = labelStart;
  while (i < lineEnd_ && i - labelStart <= kMaxFootnoteLabel && source_[i] != ']' &&
         source_[i] != '[') {
    ++i;
  }
  // An empty label, or one not closed by "]:", leaves the line to be read as ordinary text.
  if (i == labelStart || charAt(i) != ']' || charAt(i + 1) != ':') return false;
  closeUnmatched();
  BlockNode* definition = addChild(container, NodeKind::FootnoteDefinition);
  asFootnote(definition)->label = source_.substr(labelStart, i - labelStart);
  context_.footnotes.add(asFootnote(definition));
  advanceToNextNonspace();
  // Skips the label and "]:". For "[^1]: x" at offset 0, i is 3 and the cursor moves to 5.
  advanceOffset(i + 2 - offset_, false);
  findNextNonspace();
  // White space after the colon is dropped whatever its width, so content on this line cannot
  // begin as indented code.
  if (!blank_) advanceToNextNonspace();
  container = definition;
  return true;
}

// Consumes the space after a marker and returns the content indentation, counted from the marker.
// With markerWidth 1, "-   a" has three spaces and gives 4. With six spaces the count stops at
// five, the cursor is put back, one column is consumed and the result is 2, which leaves five
// columns for indented code.
std::uint32_t BlockParser::consumeMarkerSpacing(std::uint32_t markerWidth) {
  std::size_t startColumn = column_;
  std::size_t startOffset = offset_;
  bool startPartial = partialTab_;
  while (column_ - startColumn < 5 && isSpaceOrTab(peek())) advanceOffset(1, true);
  std::size_t spaces = column_ - startColumn;
  bool blankRest = offset_ >= lineEnd_;
  if (spaces >= 5 || spaces < 1 || blankRest) {
    // Content that starts with indented code, or no content yet: one space belongs to the
    // marker and the rest to the content.
    column_ = startColumn;
    offset_ = startOffset;
    partialTab_ = startPartial;
    if (isSpaceOrTab(peek())) advanceOffset(1, true);
    return markerWidth + 1;
  }
  return markerWidth + static_cast<std::uint32_t>(spaces);
}

bool BlockParser::startDescription(BlockNode*& container) {
  // Two levels are reserved, one for the list and one for the description inside it.
  if (!isSpaceOrTab(charAt(nextNonspace_ + 1)) || container->depth + 2 >= kMaxBlockDepth) {
    return false;
  }
  BlockNode* list = nullptr;
  bool blankBefore = false;
  // The terms come from one of three places: the open paragraph just above, an open definition
  // list that gets a further description, or a paragraph closed by the blank line before. When
  // none applies, the ':' is plain text.
  if (container->kind == NodeKind::Paragraph) {
    resolveReferences();
    if (pending_.empty()) {
      auto* parent = asBlock(container->parent);
      finalize(container);
      tip_ = lastMatched_ = container = parent;
      return false;
    }
    // termsFromLines unlinks the paragraph without finalising it, so its lines are copied and
    // pending_ is emptied here; left in place, they would end up in the next leaf.
    std::vector<Segment> lines(pending_.begin(), pending_.end());
    pending_.clear();
    list = termsFromLines(container, lines);
  } else if (container->kind == NodeKind::DefinitionList) {
    closeUnmatched();
    list = container;
    // A blank line before the description makes it loose when the list is finalised.
    blankBefore = previousLineBlank_;
  } else if (previousLineBlank_ && container->lastChild &&
             container->lastChild->kind == NodeKind::Paragraph) {
    closeUnmatched();
    BlockNode* paragraph = asBlock(container->lastChild);
    list = termsFromLines(paragraph, asLeafBlock(paragraph)->lines);
    blankBefore = true;
  } else {
    return false;
  }
  std::uint32_t markerIndent = static_cast<std::uint32_t>(indent_);
  advanceToNextNonspace();
  advanceOffset(1, false);
  std::uint32_t contentIndent = consumeMarkerSpacing(1);
  BlockNode* description = addChild(list, NodeKind::DefinitionDescription);
  static_cast<ItemNode*>(description)->markerIndent = markerIndent;
  static_cast<ItemNode*>(description)->contentIndent = contentIndent;
  description->blankBefore = blankBefore;
  container = description;
  return true;
}

// Turns a paragraph into definition terms, one per line, inside a definition list: the list
// just before it when there is one, otherwise a new one in the paragraph's place.
BlockNode* BlockParser::termsFromLines(BlockNode* paragraph, std::span<const Segment> lines) {
  BlockNode* list = nullptr;
  Node* before = prevOf(paragraph);
  // Joining the list just before keeps entries separated by blank lines in one list. That list may
  // have been finalised already and is opened again below.
  if (before && before->kind == NodeKind::DefinitionList) {
    list = asBlock(before);
    unlinkBlock(paragraph);
  } else {
    list = newBlock(arena_, NodeKind::DefinitionList);
    list->depth = asBlock(paragraph->parent)->depth + 1;
    list->startLine = paragraph->startLine;
    // The list goes in before the paragraph comes out, because the paragraph marks the place.
    insertAfter(paragraph, list);
    unlinkBlock(paragraph);
  }
  list->open = true;
  for (const Segment& line : lines) {
    std::size_t stop = line.stop;
    while (stop > line.start && (isSpaceOrTab(source_[stop - 1]) || isLineEnd(source_[stop - 1]))) {
      --stop;
    }
    auto* term = newSegmentNode<CellNode>(arena_, NodeKind::DefinitionTerm, line.start, stop);
    appendChild(list, term);
  }
  tip_ = lastMatched_ = list;
  return list;
}

bool BlockParser::startListItem(BlockNode*& container) {
  // A list and its item may both be added, so two levels must be free.
  if (container->depth + 2 >= kMaxBlockDepth) return false;
  std::size_t i = nextNonspace_;
  char c = source_[i];
  char marker = 0;
  std::int64_t number = 0;
  if (c == '-' || c == '+' || c == '*') {
    marker = c;
    ++i;
  } else {
    std::size_t digits = 0;
    // Nine digits at most keep the number within range. With ten, the tenth stands where the
    // delimiter should be and the line is rejected.
    while (isDigit(charAt(i)) && digits < kMaxListDigits) {
      number = number * 10 + (source_[i] - '0');
      ++i;
      ++digits;
    }
    char delimiter = charAt(i);
    if (digits == 0 || (delimiter != '.' && delimiter != ')')) return false;
    marker = delimiter;
    ++i;
  }
  if (!(i >= lineEnd_ || isSpaceOrTab(source_[i]))) return false;
  bool ordered = marker == '.' || marker == ')';
  // Interrupting a paragraph takes more: an ordered list must start at 1 and the item must not be
  // empty. Wrapped text that begins a line with "1986. " thus stays in its paragraph.
  if (isParagraphLike(container)) {
    if (ordered && number != 1) return false;
    std::size_t rest = i;
    while (isSpaceOrTab(charAt(rest))) ++rest;
    if (rest >= lineEnd_) return false;
  }
  std::uint32_t markerIndent = static_cast<std::uint32_t>(indent_);
  std::uint32_t markerWidth = static_cast<std::uint32_t>(i - nextNonspace_);
  advanceToNextNonspace();
  advanceOffset(markerWidth, false);
  std::uint32_t contentIndent = consumeMarkerSpacing(markerWidth);
  closeUnmatched();
  // Another marker begins another list: "+ b" after "- a", or "2)" after "1.". addChild closes the
  // old list, since a list cannot contain a list.
  if (container->kind != NodeKind::List || asList(container)->marker != marker) {
    container = addChild(container, NodeKind::List);
    asList(container)->marker = marker;
    asList(container)->start = ordered ? number : 0;
  }
  BlockNode* item = addChild(container, NodeKind::ListItem);
  static_cast<ItemNode*>(item)->markerIndent = markerIndent;
  static_cast<ItemNode*>(item)->contentIndent = contentIndent;
  container = item;
  return true;
}

// Takes the last line of the open paragraph as the header once the current line proves to be a
// delimiter row. Until the column counts have been compared the paragraph is untouched, so
// returning false leaves it as it was.
bool BlockParser::startTable(BlockNode*& container) {
  if (pending_.empty()) return false;
  bool delimiterPipe = false;
  std::string_view line = source_.substr(nextNonspace_, lineEnd_ - nextNonspace_);
  if (!parseDelimiterRow(line, cells_, aligns_, delimiterPipe)) return false;
  Segment header = pending_.back();
  std::size_t headerEnd = header.stop;
  while (headerEnd > header.start &&
         (isSpaceOrTab(source_[headerEnd - 1]) || isLineEnd(source_[headerEnd - 1]))) {
    --headerEnd;
  }
  std::string_view headerText = source_.substr(header.start, headerEnd - header.start);
  bool headerPipe = false;
  // Refills cells_, which parseDelimiterRow was also given; makeRow below reads the header cells
  // from it, so nothing may overwrite it in between.
  splitTableRow(headerText, cells_, headerPipe);
  if (cells_.size() != aligns_.size()) return false;

  pending_.pop_back();
  auto* parent = asBlock(container->parent);
  // Lines above the header stay behind as a paragraph. If the header was the sole line, the empty
  // paragraph is removed.
  if (pending_.empty()) {
    unlinkBlock(container);
  } else {
    finalize(container);
  }
  tip_ = lastMatched_ = parent;
  TableNode* table = asTable(addChild(parent, NodeKind::Table));
  table->columns = static_cast<std::uint32_t>(aligns_.size());
  table->aligns = arena_.copyArray(aligns_.data(), aligns_.size());
  appendChild(table, makeRow(NodeKind::TableHeaderRow, header.start, table));
  container = table;
  lineDone_ = true;
  return true;
}

void BlockParser::startIndentedCode(BlockNode*& container) {
  // Indentation beyond these four columns stays on the line, and addCodeLine stores it as content.
  advanceOffset(kCodeIndent, true);
  closeUnmatched();
  container = addChild(container, NodeKind::IndentedCode);
}

// ---- tree bookkeeping --------------------------------------------------------------------

BlockNode* BlockParser::addChild(BlockNode* container, NodeKind kind) {
  // Closes each block that cannot hold the new one, so adding a heading to a paragraph ends the
  // paragraph first. Unmatched blocks below `container` are not seen here; they must have been
  // closed before the call.
  while (!canContain(container->kind, kind)) {
    auto* parent = asBlock(container->parent);
    finalize(container);
    container = parent;
  }
  BlockNode* node = newBlock(arena_, kind);
  node->startLine = static_cast<std::uint32_t>(lineNumber_);
  node->depth = container->depth + 1;
  appendChild(container, node);
  // A new block counts as matched: a later start on the same line must not close it.
  tip_ = lastMatched_ = node;
  return node;
}

// Has to run before addChild, which moves tip_ to the new block: blocks still open below
// lastMatched_ would then be skipped, and their pending lines would pass to the new leaf.
void BlockParser::closeUnmatched() {
  while (tip_ != lastMatched_) {
    auto* parent = asBlock(tip_->parent);
    finalize(tip_);
    tip_ = parent;
  }
}

void BlockParser::resolveReferences() {
  // Definitions count just at the front of a paragraph, so a first character other than '[' saves
  // the work of assembling the text.
  if (pending_.empty() || source_[pending_.front().start] != '[') return;
  content_.assign(source_, pending_);
  std::size_t used = parseReferenceDefinitions(content_, context_.references, arena_);
  // `used` is a number of lines. Whatever follows the definitions stays pending as paragraph text,
  // and an empty pending_ tells the callers that there was nothing else.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

// Copies the lines into the arena because pending_ is reused for the next leaf.
void BlockParser::storeLines(BlockNode* block) {
  if (!pending_.empty()) {
    asLeafBlock(block)->lines = {arena_.copyArray(pending_.data(), pending_.size()),
                                 pending_.size()};
  }
  pending_.clear();
}

// Closes a block according to its kind but does not move tip_. Callers read the parent beforehand,
// since a paragraph may be unlinked here.
void BlockParser::finalize(BlockNode* block) {
  block->open = false;
  switch (block->kind) {
    case NodeKind::Paragraph:
      resolveReferences();
      // A paragraph made up of link reference definitions alone leaves no node in the tree.
      if (pending_.empty()) {
        unlinkBlock(block);
        return;
      }
      [[fallthrough]];
    case NodeKind::Heading:
      if (!pending_.empty()) {
        // The last line loses its line end and trailing white space.
        Segment& last = pending_.back();
        while (last.stop > last.start &&
               (isSpaceOrTab(source_[last.stop - 1]) || isLineEnd(source_[last.stop - 1]))) {
          --last.stop;
        }
        storeLines(block);
      }
      break;
    case NodeKind::IndentedCode:
      // Blank lines at the end are dropped from indented code, while those between code lines
      // stay.
      while (!pending_.empty()) {
        const Segment& last = pending_.back();
        bool blankLine = true;
        for (std::size_t i = last.start; i < last.stop && blankLine; ++i) {
          blankLine = isSpaceOrTab(source_[i]);
        }
        if (!blankLine) break;
        pending_.pop_back();
      }
      storeLines(block);
      break;
    case NodeKind::FencedCode:
    case NodeKind::HTMLBlock:
      storeLines(block);
      break;
    case NodeKind::List:
      finalizeList(block);
      break;
    case NodeKind::DefinitionList:
      finalizeDefinitionList(block);
      break;
    default:
      break;
  }
}

// A list is loose when a blank line separates two items or two blocks within an item: "- a", a
// blank line and "- b" make it loose. A blank line after the very last block does not count.
void BlockParser::finalizeList(BlockNode* list) {
  bool tight = true;
  for (Node* item = list->firstChild; item && tight; item = item->next) {
    if (asBlock(item)->lastLineBlank && item->next) {
      tight = false;
      break;
    }
    for (Node* sub = item->firstChild; sub; sub = sub->next) {
      if ((item->next || sub->next) && endsWithBlankLine(sub)) {
        tight = false;
        break;
      }
    }
  }
  asList(list)->tight = tight;
  if (!tight) return;
  // In a tight list the paragraphs directly inside items become plain text; those deeper down, as
  // in a quote, are left alone.
  for (Node* item = list->firstChild; item; item = item->next) {
    for (Node* sub = item->firstChild; sub; sub = sub->next) {
      if (sub->kind == NodeKind::Paragraph) sub->kind = NodeKind::PlainText;
    }
  }
}

void BlockParser::finalizeDefinitionList(BlockNode* block) {
  auto* list = static_cast<DefinitionListNode*>(block);
  // Entries settled before keep their looseness: a reopened list continues with a term, so
  // what follows a settled description is never another description.
  Node* from = list->settled ? list->settled->next : list->firstChild;
  // Moved to the current end so that a later call, after termsFromLines has opened the list again,
  // starts behind the entries handled now.
  list->settled = list->lastChild;
  for (Node* node = from; node; node = node->next) {
    if (node->kind != NodeKind::DefinitionDescription) continue;
    auto* description = asBlock(node);
    // Looseness is decided for each description on its own: by a blank line before it, between its
    // blocks, or between it and a following description.
    bool loose = description->blankBefore;
    for (Node* sub = node->firstChild; sub && !loose; sub = sub->next) {
      if (sub->next && endsWithBlankLine(sub)) loose = true;
    }
    if (node->next && node->next->kind == NodeKind::DefinitionDescription &&
        endsWithBlankLine(node)) {
      loose = true;
    }
    for (Node* sub = node->firstChild; sub; sub = sub->next) {
      if (isInlineBlock(sub->kind)) sub->kind = loose ? NodeKind::Paragraph : NodeKind::PlainText;
    }
  }
}

// ---- lines of leaf blocks ----------------------------------------------------------------

Segment BlockParser::leafSegment(bool withLineEnd) const {
  std::size_t start = offset_;
  std::size_t padding = 0;
  // Columns left of a partly consumed tab become padding, and the segment starts behind the tab.
  // After '>' and one column of a tab, column_ is 2, so padding is 2.
  if (partialTab_) {
    padding = kTabStop - column_ % kTabStop;
    start = offset_ + 1;
  }
  if (start > lineEnd_) start = lineEnd_;
  return makeSegment(start, withLineEnd ? lineNext_ : lineEnd_, padding);
}

void BlockParser::addParagraphLine() {
  // Paragraph lines lose their leading white space.
  pending_.push_back(makeSegment(nextNonspace_, lineNext_));
}

void BlockParser::addCodeLine() {
  Segment segment = leafSegment(false);
  // The segment stops before the line end and carries this flag instead, so a last line without a
  // line end is stored like the others.
  segment.forcedLineEnd = true;
  pending_.push_back(segment);
}

void BlockParser::addHtmlLine(BlockNode* block) {
  Segment segment = leafSegment(true);
  // The line that meets the end condition still belongs to the block. It goes to pending_ when it
  // is also the opening line, otherwise to closingLine, apart from the lines before it.
  if (block->htmlKind <= 5 &&
      htmlBlockEnds(block->htmlKind, source_.substr(offset_, lineEnd_ - offset_))) {
    if (block->startLine == lineNumber_) {
      pending_.push_back(segment);
    } else {
      static_cast<HtmlBlockNode*>(block)->closingLine = arena_.copyArray(&segment, 1);
    }
    auto* parent = asBlock(block->parent);
    finalize(block);
    tip_ = parent;
    return;
  }
  pending_.push_back(segment);
}

Node* BlockParser::makeRow(NodeKind kind, std::size_t lineFrom, TableNode* table) {
  Node* row = newNode<ContainerNode>(arena_, kind);
  // Every row gets as many cells as the table has columns: with three columns, "a|b" gains one
  // filler and a fourth cell is dropped. Cell positions are relative to the row text, so lineFrom
  // turns them into source offsets.
  for (std::uint32_t k = 0; k < table->columns; ++k) {
    CellNode* cell;
    if (k < cells_.size()) {
      cell = newSegmentNode<CellNode>(arena_, NodeKind::TableCell, lineFrom + cells_[k].from,
                                      lineFrom + cells_[k].to);
      cell->align = table->aligns[k];
    } else {
      cell = newNode<CellNode>(arena_, NodeKind::TableCell);
      cell->filler = true;
    }
    appendChild(row, cell);
  }
  return row;
}

void BlockParser::addTableRow(TableNode* table) {
  std::string_view line = source_.substr(offset_, lineEnd_ - offset_);
  bool hasPipe = false;
  splitTableRow(line, cells_, hasPipe);
  // The comparison comes first because the sizes are unsigned: with more cells than columns the
  // subtraction would wrap around.
  std::size_t missing = cells_.size() < table->columns ? table->columns - cells_.size() : 0;
  if (missing > paddedCellBudget_) {
    // Padding every short row of a very wide table would multiply the input; once the budget
    // is spent, the line ends the table instead.
    auto* parent = asBlock(table->parent);
    finalize(table);
    tip_ = lastMatched_ = parent;
    addChild(parent, NodeKind::Paragraph);
    addParagraphLine();
    return;
  }
  // The budget is shared by all tables of the document and is not given back when a table ends.
  paddedCellBudget_ -= missing;
  appendChild(table, makeRow(NodeKind::TableRow, offset_, table));
}

}  // namespace pyx::md
