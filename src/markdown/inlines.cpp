/*
 * Turns the lines of one block into inline nodes. parse() jumps between special characters, and
 * each handler returns the position at which the scan resumes. Text not yet turned into a node
 * starts at runStart_ and has to be flushed before another node is appended, or the children would
 * be out of order. Delimiter runs and opening brackets first become plain text nodes and are
 * recorded on the side; processEmphasis and closeBracket later wrap the siblings after them.
 * E-mail addresses are linked last, in the finished tree, and replaced text nodes are unlinked at
 * the very end.
 */
#include "markdown/inlines.h"

#include <cstring>

#include "markdown/autolinks.h"
#include "markdown/chars.h"
#include "markdown/emoji.h"
#include "markdown/links.h"
#include "markdown/unicode.h"

namespace pyx::md {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// These are the kinds whose `depth` is compared when nesting is measured. A code span has children
// too, but they are only text nodes and add no nesting.
bool isInlineContainer(NodeKind kind) {
  return kind == NodeKind::Emphasis || kind == NodeKind::Strikethrough || kind == NodeKind::Link ||
         kind == NodeKind::Image;
}

bool isCodeSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r';
}

}  // namespace

// ---- footnote numbering ------------------------------------------------------------------

FootnoteNode* FootnoteNumbering::find(std::string_view label) const {
  auto it = definitions_.byLabel.find(label);
  return it == definitions_.byLabel.end() ? nullptr : it->second;
}

// Numbers follow the order of first reference, not of definition: a definition that stands second
// but is referred to first gets 1. A number of 0 means not referenced yet, so the later references
// reuse the number and only raise the count, which gives `refIndex` 1, 2, 3 and so on.
void FootnoteNumbering::reference(FootnoteNode* definition, int& number, int& refIndex) {
  if (definition->number == 0) {
    order_.push_back(definition);
    definition->number = static_cast<int>(order_.size());
  }
  number = definition->number;
  refIndex = static_cast<int>(++definition->references);
}

// ---- the scan ----------------------------------------------------------------------------

InlineParser::InlineParser(ParseContext& context, FootnoteNumbering* footnotes)
    : context_(context), arena_(context.arena), footnotes_(footnotes) {
  // The scan skips each byte not marked here without looking further. A new inline construct
  // therefore needs its first character in this table as well as a case in parse().
  for (char c : std::string_view("\n\r\\`*_[]!<")) special_[static_cast<unsigned char>(c)] = true;
  if (context.extensions.strikethrough) special_['~'] = true;
  if (context.extensions.autolinks) special_['w'] = special_[':'] = true;
  if (context.extensions.emojiShortcodes) special_[':'] = true;
}

// One parser serves many blocks. Everything that holds positions in text_ or pointers into the
// previous block is reset here, while special_ and the spare nodes carry over.
void InlineParser::parse(Node* block, std::span<const Segment> lines, bool tableCell) {
  content_.assign(context_.source, lines);
  text_ = content_.text();
  block_ = block;
  tableCell_ = tableCell;
  runStart_ = 0;
  delimiters_.clear();
  lastDelimiter_ = -1;
  brackets_.clear();
  linkFloor_ = 0;
  lastBacktickRun_.clear();
  backticksScannedAll_ = false;
  htmlMemo_ = {};
  removed_.clear();

  const std::size_t size = text_.size();
  const char* data = text_.data();
  std::size_t pos = 0;
  while (pos < size) {
    while (pos < size && !special_[static_cast<unsigned char>(data[pos])]) ++pos;
    if (pos >= size) break;
    char c = data[pos];
    switch (c) {
      case '\n':
      case '\r': {
        // Spaces before a line end are dropped; two or more make a hard break.
        std::size_t end = pos;
        while (end > runStart_ && data[end - 1] == ' ') --end;
        // For "foo", two spaces and a line end, `end` is 3 and `pos` is 5, so the difference of 2
        // makes the break hard. lineEnd moves runStart_ past the break, and the scan goes on from
        // there.
        lineEnd(end, pos, pos - end >= 2);
        pos = runStart_;
        break;
      }
      case '\\':
        if (pos + 1 < size && isLineEnd(data[pos + 1])) {
          lineEnd(pos, pos + 1, true);
          pos = runStart_;
        } else {
          // Skipping two characters keeps an escaped one from being treated as special. The
          // backslash remains part of the pending text.
          pos += (pos + 1 < size && isAsciiPunct(data[pos + 1])) ? 2 : 1;
        }
        break;
      case '`':
        pos = codeSpan(pos);
        break;
      case '*':
      case '_':
      case '~':
        pos = delimiterRun(pos);
        break;
      case '[':
        // `footnotes_` may be null, which leaves "[^" to the ordinary bracket code. The same
        // happens when the label has no definition.
        if (footnotes_ && pos + 1 < size && data[pos + 1] == '^') {
          std::size_t end = footnoteReference(pos);
          if (end != 0) {
            pos = end;
            break;
          }
        }
        pos = openBracket(pos, false);
        break;
      case '!':
        pos = (pos + 1 < size && data[pos + 1] == '[') ? openBracket(pos, true) : pos + 1;
        break;
      case ']':
        pos = closeBracket(pos);
        break;
      case '<':
        pos = angleBracket(pos);
        break;
      default: {  // ':' of shortcodes; 'w' and ':' of bare web addresses, not inside brackets
        std::size_t end = c == ':' ? shortcode(pos) : 0;
        // The shortcode is tried first, since both extensions share ':'. An address inside an open
        // bracket is left alone because the bracket may still become a link, and links do not
        // nest.
        if (end == 0 && context_.extensions.autolinks && brackets_.empty()) {
          end = bareAutolink(pos);
        }
        pos = end != 0 ? end : pos + 1;
        break;
      }
    }
  }
  flushText(size);
  // Pairs all delimiters that no link has already settled. This has to come before the e-mail
  // pass, which reads the text nodes that emphasis leaves behind.
  processEmphasis(0);
  if (context_.extensions.autolinks && size > 0 && std::memchr(data, '@', size) != nullptr) {
    linkEmails();
  }
  if (!removed_.empty()) {
    dropRemoved(block);
    // Unlinked now, they serve as the text nodes of later blocks.
    spare_.insert(spare_.end(), removed_.begin(), removed_.end());
    removed_.clear();
  }
}

// A recycled node still carries its old links and break flags, so it is reset completely before
// use.
SegmentNode* InlineParser::newText(std::size_t start, std::size_t stop) {
  if (spare_.empty()) return newSegmentNode(arena_, NodeKind::Text, start, stop);
  SegmentNode* node = spare_.back();
  spare_.pop_back();
  *node = SegmentNode();
  node->kind = NodeKind::Text;
  node->segment = makeSegment(start, stop);
  return node;
}

// The node is only marked here and stays in the sibling list until parse() drops it. Code that
// still holds the pointer can go on following `next`, so walkers have to test isRemoved.
void InlineParser::remove(SegmentNode* text) {
  markRemoved(text);
  removed_.push_back(text);
}

// Only the start is translated to a source position and the length is carried over. The range must
// therefore be one unbroken stretch of the source, which is why the scan ends a text node at each
// line end.
SegmentNode* InlineParser::addText(std::size_t from, std::size_t to) {
  std::size_t start = content_.toSource(from);
  SegmentNode* node = newText(start, start + (to - from));
  appendChild(block_, node);
  return node;
}

// runStart_ moves even when there is no text to add. Callers that emit a construct afterwards set
// it again, to the end of that construct.
void InlineParser::flushText(std::size_t end) {
  if (end > runStart_) addText(runStart_, end);
  runStart_ = end;
}

// Ends the text of a line at `textEnd` and records the break on it; the next run starts on
// the following line.
void InlineParser::lineEnd(std::size_t textEnd, std::size_t lineEndPos, bool hard) {
  // The break is stored on a text node, so an empty one is added when nothing is pending, for
  // example when a line ends right after a code span.
  SegmentNode* text = textEnd > runStart_ ? addText(runStart_, textEnd) : addText(textEnd, textEnd);
  text->hardBreak = hard;
  text->softBreak = !hard;
  std::size_t next = lineEndPos + 1;
  // CR LF counts as a single line end. The blanks that open the next line are skipped and appear
  // in no node.
  if (text_[lineEndPos] == '\r' && next < text_.size() && text_[next] == '\n') ++next;
  while (next < text_.size() && isSpaceOrTab(text_[next])) ++next;
  runStart_ = next;
}

// ---- code spans --------------------------------------------------------------------------

std::size_t InlineParser::findBacktickCloser(std::size_t from, std::size_t length) {
  if (backticksScannedAll_ &&
      (length >= lastBacktickRun_.size() || lastBacktickRun_[length] == kNone ||
       lastBacktickRun_[length] < from)) {
    return kNone;
  }
  const char* data = text_.data();
  std::size_t i = from;
  while (i < text_.size()) {
    const void* found = std::memchr(data + i, '`', text_.size() - i);
    if (!found) break;
    std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    std::size_t end = start;
    while (end < text_.size() && data[end] == '`') ++end;
    std::size_t run = end - start;
    if (run >= lastBacktickRun_.size()) lastBacktickRun_.resize(run + 1, kNone);
    lastBacktickRun_[run] = start;
    // Runs are compared whole: three backticks never close a span that was opened with two.
    if (run == length) return start;
    i = end;
  }
  backticksScannedAll_ = true;
  return kNone;
}

// Without a closer the whole opening run stays in the pending text and the scan continues behind
// it, so a part of that run is not tried as a shorter opener.
std::size_t InlineParser::codeSpan(std::size_t pos) {
  std::size_t open = pos;
  while (open < text_.size() && text_[open] == '`') ++open;
  std::size_t length = open - pos;
  std::size_t closer = findBacktickCloser(open, length);
  if (closer == kNone) return open;
  flushText(pos);
  Node* code = newNode<ContainerNode>(arena_, NodeKind::CodeSpan);
  appendChild(block_, code);
  std::size_t from = open;
  std::size_t to = closer;
  // One space or line end is taken off each side, which lets "`` `a` ``" hold the text "`a`" with
  // its backticks. Content made only of spaces is kept as it is, and CR LF is removed as one unit.
  if (to > from && isCodeSpace(text_[from]) && isCodeSpace(text_[to - 1])) {
    bool allSpace = true;
    for (std::size_t i = from; i < to && allSpace; ++i) allSpace = isCodeSpace(text_[i]);
    if (!allSpace) {
      from += (text_[from] == '\r' && text_[from + 1] == '\n') ? 2 : 1;
      to -= (text_[to - 1] == '\n' && to - 1 > from && text_[to - 2] == '\r') ? 2 : 1;
    }
  }
  addCodeText(code, from, to);
  runStart_ = closer + length;
  return runStart_;
}

// The content of a code span as text nodes, one per line, each keeping its line end. In a
// table cell the backslash of "\|" is left out.
void InlineParser::addCodeText(Node* code, std::size_t from, std::size_t to) {
  std::size_t a = from;
  while (a < to) {
    std::size_t b = a;
    bool escapedPipe = false;
    while (b < to && !isLineEnd(text_[b])) {
      if (tableCell_ && text_[b] == '\\' && b + 1 < to && text_[b + 1] == '|') {
        escapedPipe = true;
        break;
      }
      ++b;
    }
    std::size_t next = b;
    if (escapedPipe) {
      // The next piece starts at the pipe itself: "a\|b" becomes the nodes "a" and "|b". If the
      // escape comes first the piece before it is empty, and no node is made.
      next = b + 1;
    } else if (b < to) {
      b += (text_[b] == '\r' && b + 1 < to && text_[b + 1] == '\n') ? 2 : 1;
      next = b;
    }
    if (b > a) {
      std::size_t start = content_.toSource(a);
      appendChild(code, newText(start, start + (b - a)));
    }
    a = next;
  }
}

// ---- emphasis delimiters -----------------------------------------------------------------

std::size_t InlineParser::delimiterRun(std::size_t pos) {
  char c = text_[pos];
  std::size_t end = pos;
  while (end < text_.size() && text_[end] == c) ++end;
  std::size_t length = end - pos;
  // Three or more tildes are no delimiter and stay in the pending text.
  if (c == '~' && length > 2) return end;
  char32_t before = codePointBefore(text_, pos);
  char32_t after = codePointAt(text_, end);
  bool beforeSpace = isUnicodeWhitespace(before);
  bool afterSpace = isUnicodeWhitespace(after);
  bool beforePunct = isUnicodePunctuation(before);
  bool afterPunct = isUnicodePunctuation(after);
  // A run is left-flanking when it leans on the text after it and right-flanking when it leans on
  // the text before it. In "a*b" it is both, so it may open or close.
  bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
  bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);
  bool canOpen = leftFlanking;
  bool canClose = rightFlanking;
  // An underscore between letters must do nothing. In "snake_case" the run is flanking on both
  // sides with no punctuation next to it, so both flags become false and it stays text.
  if (c == '_') {
    canOpen = leftFlanking && (!rightFlanking || beforePunct);
    canClose = rightFlanking && (!leftFlanking || afterPunct);
  }
  if (!canOpen && !canClose) return end;
  flushText(pos);
  // The run gets a text node of its own because processEmphasis shortens that node as characters
  // are used up. Whatever finds no partner simply remains as text.
  SegmentNode* node = addText(pos, end);
  int index = static_cast<int>(delimiters_.size());
  auto count = static_cast<std::uint32_t>(length);
  delimiters_.push_back({node, lastDelimiter_, -1, count, count, c, canOpen, canClose});
  if (lastDelimiter_ >= 0) delimiters_[lastDelimiter_].next = index;
  lastDelimiter_ = index;
  runStart_ = end;
  return end;
}

// Only the list links change. The entry stays in the vector, so the indices and references held by
// processEmphasis remain valid until its final resize.
void InlineParser::removeDelimiter(int index) {
  Delimiter& d = delimiters_[index];
  if (d.prev >= 0) delimiters_[d.prev].next = d.next;
  if (d.next >= 0) delimiters_[d.next].prev = d.prev;
  if (lastDelimiter_ == index) lastDelimiter_ = d.prev;
}

// Looks only at the siblings themselves, as each container already stores the depth of what it
// holds. `to` is exclusive, and null means up to the last sibling.
std::uint32_t InlineParser::contentDepth(Node* from, Node* to) const {
  std::uint32_t depth = 0;
  for (Node* node = from; node && node != to; node = node->next) {
    if (isInlineContainer(node->kind)) {
      std::uint32_t d = asContainer(node)->depth;
      if (d > depth) depth = d;
    }
  }
  return depth;
}

// Moves the siblings after `container`, up to `stop` (exclusive), into it as its last children.
void InlineParser::wrap(Node* container, Node* stop) {
  // `container` must already be linked in directly before the nodes it is to take.
  Node* first = container->next;
  if (first == stop) return;
  Node* last = first;
  for (Node* node = first; node != stop; node = node->next) {
    node->parent = container;
    last = node;
  }
  container->next = stop;
  // With no `stop`, the parent's last child has just moved into the container, so the container
  // takes that place.
  if (!stop) asContainer(container->parent)->lastChild = container;
  last->next = nullptr;
  ContainerNode* target = asContainer(container);
  if (target->lastChild) {
    target->lastChild->next = first;
  } else {
    container->firstChild = first;
  }
  target->lastChild = last;
}

// Pairs the delimiters from index `bottom` upwards and then forgets them. closeBracket passes the
// count from when the bracket opened, so emphasis within a link text cannot pair with anything
// outside; parse() passes 0.
void InlineParser::processEmphasis(std::size_t bottom) {
  // Openers below these indices are known not to match a closer of the kind: by character,
  // by whether the closer can also open, and by the closer's length modulo 3.
  std::array<int, 18> openersBottom;
  openersBottom.fill(static_cast<int>(bottom));
  int below = lastDelimiter_;
  int first = -1;
  // Walks back to the lowest delimiter still linked in this range. `below` ends up as the last one
  // outside it, or -1, and becomes the list's tail again at the end.
  while (below >= 0 && below >= static_cast<int>(bottom)) {
    first = below;
    below = delimiters_[below].prev;
  }
  int closer = first;
  while (closer >= 0) {
    Delimiter& c = delimiters_[closer];
    if (!c.canClose) {
      closer = c.next;
      continue;
    }
    int kindIndex = c.ch == '*' ? 0 : c.ch == '_' ? 1 : 2;
    std::uint32_t lengthIndex = c.ch == '~' ? c.length % 3 : c.originalLength % 3;
    // Three characters, two opening states and three remainders give 18 slots. A '_' closer of
    // original length 4 that can also open uses 1 * 6 + 3 + 1 = 10.
    int key = kindIndex * 6 + (c.canOpen ? 3 : 0) + static_cast<int>(lengthIndex);
    int opener = c.prev;
    bool found = false;
    while (opener >= 0 && opener >= openersBottom[key]) {
      Delimiter& o = delimiters_[opener];
      if (o.ch == c.ch && o.canOpen) {
        if (c.ch == '~') {
          found = o.length == c.length;
        } else {
          // In "*foo**bar*" the middle run could open or close, and 1 + 2 is a multiple of 3, so
          // it does not pair with the first star. The last star skips the middle run for the same
          // reason and pairs with the first, as 1 + 1 is not such a multiple.
          bool oddMatch = (o.canClose || c.canOpen) &&
                          (o.originalLength + c.originalLength) % 3 == 0 &&
                          !(o.originalLength % 3 == 0 && c.originalLength % 3 == 0);
          found = !oddMatch;
        }
        if (found) break;
      }
      opener = o.prev;
    }
    std::uint32_t depth = 0;
    if (found) {
      depth = 1 + contentDepth(delimiters_[opener].node->next, c.node);
      // A pair that would nest too deeply is treated as unmatched, and its characters stay text.
      // This bounds the height of the tree.
      found = depth <= kMaxInlineDepth;
    }
    if (!found) {
      // Later closers of this kind need not search below this point again. The index itself stays
      // within reach, because this run may open for one of them.
      openersBottom[key] = closer;
      int next = c.next;
      // A run that can open stays listed as a possible opener; one that can only close has no
      // further use.
      if (!c.canOpen) removeDelimiter(closer);
      closer = next;
      continue;
    }
    Delimiter& o = delimiters_[opener];
    // Two characters make level 2 and one makes level 1. For "***a***" the first turn uses 2 on
    // each side and the second uses the remaining 1, so the level 1 node encloses the level 2
    // node. Tildes are used up all at once.
    std::uint32_t use = c.ch == '~' ? c.length : (c.length >= 2 && o.length >= 2 ? 2 : 1);
    o.length -= use;
    c.length -= use;
    // The characters nearest the content go first: the opener loses its end and the closer its
    // start. What remains lies outside the new node.
    o.node->segment.stop -= use;
    c.node->segment.start += use;
    auto* emphasis =
        newNode<ContainerNode>(arena_, c.ch == '~' ? NodeKind::Strikethrough : NodeKind::Emphasis);
    emphasis->level = static_cast<std::uint8_t>(c.ch == '~' ? 0 : use);
    emphasis->depth = depth;
    insertAfter(o.node, emphasis);
    wrap(emphasis, c.node);
    // Delimiters between the two now sit inside the new node. Pairing one of them with a run
    // outside would make nodes overlap, so they are given up and stay text.
    for (int k = o.next; k >= 0 && k != closer;) {
      int next = delimiters_[k].next;
      removeDelimiter(k);
      k = next;
    }
    if (o.length == 0) {
      remove(o.node);
      removeDelimiter(opener);
    }
    // A closer with characters left is not advanced, so the loop looks for another opener for the
    // rest.
    if (c.length == 0) {
      int next = c.next;
      remove(c.node);
      removeDelimiter(closer);
      closer = next;
    }
  }
  delimiters_.resize(bottom);
  lastDelimiter_ = below;
  if (below >= 0) delimiters_[below].next = -1;
}

// ---- links and images --------------------------------------------------------------------

std::size_t InlineParser::openBracket(std::size_t pos, bool image) {
  flushText(pos);
  std::size_t width = image ? 2 : 1;
  SegmentNode* node = addText(pos, pos + width);
  // The floor can be left above the stack after brackets are popped. In "[a [b](u) ] [c](u)" the
  // inner link sets it to 1 and the next ']' empties the stack. Without lowering it to 0 here, the
  // bracket before "c" would count as inert.
  if (linkFloor_ > brackets_.size()) linkFloor_ = brackets_.size();
  // The current delimiter count is kept so that closeBracket can settle the emphasis of the link
  // text alone.
  brackets_.push_back({node, pos + width, delimiters_.size(), image});
  runStart_ = pos + width;
  return runStart_;
}

// A return of 0 leaves the text and the numbering untouched, so the caller can still try the '['
// as an ordinary bracket. The definition is counted only once the reference is certain.
std::size_t InlineParser::footnoteReference(std::size_t pos) {
  std::size_t labelStart = pos + 2;
  std::size_t i = labelStart;
  while (i < text_.size() && i - labelStart <= kMaxFootnoteLabel && text_[i] != ']' &&
         text_[i] != '[' && !isLineEnd(text_[i])) {
    ++i;
  }
  if (i == labelStart || i >= text_.size() || text_[i] != ']') return 0;
  FootnoteNode* definition = footnotes_->find(text_.substr(labelStart, i - labelStart));
  if (!definition) return 0;
  flushText(pos);
  std::size_t start = content_.toSource(pos);
  auto* reference = newSegmentNode<FootnoteReferenceNode>(arena_, NodeKind::FootnoteReference,
                                                          start, start + (i + 1 - pos));
  reference->label = definition->label;
  footnotes_->reference(definition, reference->number, reference->refIndex);
  appendChild(block_, reference);
  runStart_ = i + 1;
  return runStart_;
}

std::size_t InlineParser::closeBracket(std::size_t pos) {
  if (brackets_.empty()) return pos + 1;
  // A copy is needed, because `opener.image` is still read after the entry has been popped.
  Bracket opener = brackets_.back();
  // An image may contain links, so it ignores the floor. A link bracket counts only if its index
  // on the stack is at or above linkFloor_.
  bool active = opener.image || brackets_.size() - 1 >= linkFloor_;
  if (!active) {
    brackets_.pop_back();
    return pos + 1;
  }
  const std::size_t size = text_.size();
  bool matched = false;
  std::size_t end = 0;
  std::string_view destination;
  std::string_view title;
  bool hasTitle = false;

  if (pos + 1 < size && text_[pos + 1] == '(') {
    std::size_t i = skipSpaceAndLineEnd(text_, pos + 2);
    Span dest{i, i};
    std::size_t afterDest = i;
    // "()" is a valid empty destination, so the scanner is not called when the ')' follows
    // directly.
    if (i >= size || text_[i] != ')') afterDest = scanLinkDestination(text_, i, dest);
    if (afterDest != 0) {
      std::size_t j = skipSpaceAndLineEnd(text_, afterDest);
      Span titleSpan;
      // A title has to be separated from the destination by white space. If no title is found, `k`
      // stays at `j` and only a ')' there completes the link.
      std::size_t afterTitle = j > afterDest ? scanLinkTitle(text_, j, titleSpan) : 0;
      std::size_t k = afterTitle != 0 ? skipSpaceAndLineEnd(text_, afterTitle) : j;
      if (k < size && text_[k] == ')') {
        matched = true;
        end = k + 1;
        destination = content_.stable(dest.from, dest.to, arena_);
        if (afterTitle != 0) {
          title = content_.stable(titleSpan.from, titleSpan.to, arena_);
          hasTitle = true;
        }
      }
    }
  }
  // Also reached when a '(' follows but does not form a valid target, so "[a](b" can still refer
  // to a definition of "a".
  if (!matched && !context_.references.empty()) {
    Span label;
    bool haveLabel = false;
    std::size_t afterLabel = pos + 1;
    bool full = false;
    if (pos + 1 < size && text_[pos + 1] == '[') {
      std::size_t after = scanLinkLabel(text_, pos + 1, label);
      if (after != 0) {
        // Once a full label is read the link text is no longer considered: "[a][b]" with no
        // definition of "b" does not fall back to "a".
        full = haveLabel = true;
        afterLabel = after;
      } else if (pos + 2 < size && text_[pos + 2] == ']') {
        afterLabel = pos + 3;  // collapsed "[]": the link text is the label
      }
    }
    if (!full) {
      Span inner;
      // The link text serves as the label only if it is a valid one that ends exactly at this ']'.
      // `textPos - 1` is the '[' for images too, as their text starts after "![".
      haveLabel = scanLinkLabel(text_, opener.textPos - 1, inner) == pos + 1;
      label = inner;
    }
    if (haveLabel) {
      const LinkReference* reference =
          context_.references.find(text_.substr(label.from, label.to - label.from));
      if (reference) {
        matched = true;
        end = afterLabel;
        destination = reference->destination;
        title = reference->title;
        hasTitle = reference->hasTitle;
      }
    }
  }
  if (!matched) {
    brackets_.pop_back();
    return pos + 1;
  }

  flushText(pos);
  // Emphasis in the link text is resolved before wrapping, so a delimiter inside cannot pair with
  // one after the link. The depth below then includes the nodes this creates.
  processEmphasis(opener.delimiterBottom);
  std::uint32_t depth = 1 + contentDepth(opener.node->next, nullptr);
  if (depth > kMaxInlineDepth) {
    // Every bracket still open encloses this one, so none of them can become a link either.
    brackets_.clear();
    linkFloor_ = 0;
    // The flush left runStart_ at the ']', so the bracket becomes the start of the next text run.
    return pos + 1;
  }
  const NodeKind kind = opener.image ? NodeKind::Image : NodeKind::Link;
  LinkNode* link = nullptr;
  if (hasTitle) {
    auto* titled = newNode<TitledLinkNode>(arena_, kind);
    titled->title = title;
    titled->hasTitle = true;
    link = titled;
  } else {
    link = newNode<LinkNode>(arena_, kind);
  }
  link->destination = destination;
  link->depth = depth;
  insertAfter(opener.node, link);
  // New nodes are appended at the end of the block, so everything after the opening bracket is the
  // link's content and no stop is needed.
  wrap(link, nullptr);
  remove(opener.node);
  brackets_.pop_back();
  // Links may not contain links: every bracket still open before this one is now inert.
  if (!opener.image) linkFloor_ = brackets_.size();
  runStart_ = end;
  return end;
}

// ---- autolinks and raw HTML --------------------------------------------------------------

void InlineParser::addAutolink(std::size_t from, std::size_t to, std::string_view destination,
                               bool email) {
  std::size_t start = content_.toSource(from);
  auto* node = newSegmentNode<AutolinkNode>(arena_, NodeKind::Autolink, start, start + (to - from));
  node->destination = destination;
  node->email = email;
  appendChild(block_, node);
}

std::size_t InlineParser::angleBracket(std::size_t pos) {
  bool email = false;
  std::size_t end = scanAngleAutolink(text_, pos, email);
  if (end != 0) {
    flushText(pos);
    // The two angle brackets are left out of both the node's range and its destination.
    addAutolink(pos + 1, end - 1, content_.stable(pos + 1, end - 1, arena_), email);
    runStart_ = end;
    return end;
  }
  end = scanInlineHtml(text_, pos, htmlMemo_);
  if (end == 0) return pos + 1;
  flushText(pos);
  auto* html = newNode<RawHtmlNode>(arena_, NodeKind::RawHTML);
  // Raw HTML may span lines, so its place in the source is a list of segments. segments_ is a
  // scratch buffer for the next call as well, hence the copy in the arena.
  segments_.clear();
  content_.segments(pos, end, segments_);
  html->lines = {arena_.copyArray(segments_.data(), segments_.size()), segments_.size()};
  appendChild(block_, html);
  runStart_ = end;
  return end;
}

std::size_t InlineParser::bareAutolink(std::size_t pos) {
  char c = text_[pos];
  if (c == 'w') {
    if (!mayStartBareAutolink(text_, pos)) return 0;
    std::size_t end = scanWwwAutolink(text_, pos);
    if (end == 0) return 0;
    flushText(pos);
    // The scheme is added to the destination only; the node's range still covers the text as
    // written. `url` is a local, so the node needs the arena's copy.
    std::string url = "http://";
    url.append(text_.substr(pos, end - pos));
    addAutolink(pos, end, arena_.copy(url), false);
    runStart_ = end;
    return end;
  }
  if (c == ':') {
    std::size_t start = pos;
    // The scheme is the whole run of letters before the colon; unlike "www." it may follow
    // any character, as in "see:https://..." or a quoted URL.
    while (start > runStart_ && isAlpha(text_[start - 1])) --start;
    // The walk back cannot pass runStart_, since earlier text already belongs to a node. A letter
    // just before the stop means the scheme would be cut short, so there is no link.
    if (start == pos || (start > 0 && isAlpha(text_[start - 1]))) return 0;
    std::size_t end = scanUrlAutolink(text_, start);
    if (end == 0) end = scanSchemeEmailAutolink(text_, start);
    if (end == 0) return 0;
    // The scan had already passed the letters of the scheme. Flushing only up to `start` keeps
    // them out of the text before the link.
    flushText(start);
    addAutolink(start, end, content_.stable(start, end, arena_), false);
    runStart_ = end;
    return end;
  }
  return 0;
}

// ---- emoji shortcodes --------------------------------------------------------------------

std::size_t InlineParser::shortcode(std::size_t pos) {
  // ':' is also special when only autolinks are enabled, so the extension has to be checked here
  // too.
  if (!context_.extensions.emojiShortcodes) return 0;
  std::optional<Shortcode> found = scanShortcode(text_, pos);
  if (!found) return 0;
  flushText(pos);
  auto* emoji = newNode<LiteralNode>(arena_, NodeKind::LiteralString);
  emoji->value = found->emoji;  // the table lives as long as the program
  appendChild(block_, emoji);
  runStart_ = found->end;
  return runStart_;
}

// E-mail addresses are found in the text that emphasis and links leave, so that the
// delimiters around an address do not count as part of it.
void InlineParser::linkEmails() {
  // Visits the tree depth first without recursion, going down by `firstChild` and climbing by
  // `parent` until a next sibling exists. Reaching the block again ends it. Links and code spans
  // are not entered: links must not nest, and code stays literal.
  Node* node = block_->firstChild;
  while (node) {
    if (node->kind == NodeKind::Text && !isRemoved(node)) {
      node = linkEmailsIn(asSegment(node));
    } else if (node->kind != NodeKind::Link && node->kind != NodeKind::CodeSpan &&
               node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node != block_ && !node->next) node = node->parent;
    if (node == block_) return;
    node = node->next;
  }
}

// Splits the addresses out of one text node; returns the last node it leaves in its place.
Node* InlineParser::linkEmailsIn(SegmentNode* text) {
  // The positions in this function are source offsets, because text nodes store source segments
  // and not offsets in text_.
  std::string_view source = context_.source;
  std::size_t from = text->segment.start;
  std::size_t search = from;
  while (true) {
    std::string_view s = source.substr(from, text->segment.stop - from);
    std::size_t at = s.find('@', search - from);
    if (at == std::string_view::npos) return text;
    std::size_t local = at;
    while (local > 0 && isEmailLocalChar(s[local - 1])) --local;
    // An '@' with nothing usable before it has no local part and cannot be an address.
    std::size_t end = local < at ? scanEmailAutolink(s, local) : 0;
    // In "a@b.c@d.e" the first '@' is not an address; the second may be. An address that
    // runs on into the next text node (a delimiter left as text, as in "a@b.c_") is cut off
    // there and does not count.
    bool runsOn = end == s.size() && text->next && text->next->kind == NodeKind::Text &&
                  !isRemoved(text->next) &&
                  asSegment(text->next)->segment.start == text->segment.stop &&
                  text->segment.stop < source.size() &&
                  (isAlnum(source[text->segment.stop]) || source[text->segment.stop] == '-' ||
                   source[text->segment.stop] == '_' || source[text->segment.stop] == '.');
    if (end == 0 || runsOn || (end < s.size() && s[end] == '@')) {
      search = from + at + 1;
      continue;
    }
    auto* link = newSegmentNode<AutolinkNode>(arena_, NodeKind::Autolink, from + local, from + end);
    link->destination = source.substr(from + local, end - local);
    link->email = true;
    insertAfter(text, link);
    SegmentNode* rest = newText(from + end, text->segment.stop);
    rest->softBreak = text->softBreak;
    rest->hardBreak = text->hardBreak;
    insertAfter(link, rest);
    text->softBreak = text->hardBreak = false;
    text->segment.stop = from + local;
    if (local == 0) {
      remove(text);
    }
    // An empty remainder is still needed when it carries a line break. Otherwise it is dropped,
    // and the link is returned as the node after which the caller's walk continues.
    if (rest->segment.start == rest->segment.stop && !rest->softBreak && !rest->hardBreak) {
      remove(rest);
      return link;
    }
    // The remainder may hold further addresses, so the search starts over on it.
    text = rest;
    from = search = rest->segment.start;
  }
}

}  // namespace pyx::md
