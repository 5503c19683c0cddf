// Selecting and copying the shown document's text, and marking the selection and the search's
// matches on the blocks in view.
#include <algorithm>

#include "doc/text.h"
#include "gui/document_blocks.h"
#include "gui/lazy_block.h"
#include "gui/viewer.h"
#include "toolkit/clipboard.h"
#include "toolkit/container.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace tk = toolkit;

namespace {

// How far past the view's edge a drag scrolls per move, at most.
constexpr float kDragScrollStep = 40;

}  // namespace

// Null for an index past the end and for a lazy block whose widget is not made yet, so callers
// must check. The widget stays owned by the column.
tk::Widget* Viewer::madeBlock(std::size_t index) const {
  auto blocks = content_->children();
  if (index >= blocks.size()) return nullptr;
  tk::Widget* w = blocks[index].get();
  if (auto* lazy = dynamic_cast<LazyBlock*>(w)) return lazy->inner();
  return w;
}

// A point above the column gives the very start of the document, one below it falls to the last
// block, and a block not yet made answers with its own start.
TextPos Viewer::positionAt(tk::Point at) const {
  auto blocks = content_->children();
  if (blocks.empty()) return {};
  tk::Point local = at - content_->absolutePosition();
  if (local.y < 0) return {};
  std::size_t i = std::min(content_->indexAt(local.y), blocks.size() - 1);
  tk::Widget* w = madeBlock(i);
  if (!w) return {i, 0, 0};
  return positionIn(*w, i, at);
}

bool Viewer::pressText(const tk::MouseEvent& event) {
  if (!doc_ || content_->children().empty()) return false;
  TextPos pos = positionAt(event.position);
  // Shift moves only the focus and keeps the anchor, whatever the click count. Without a selection
  // to extend, a shift click acts as a plain one.
  if (event.shift && sel_) {
    sel_->focus = pos;
  } else if (event.clicks >= 3) {
    // kBlockEnd as the piece stands for the end of the block, so the number of its pieces need not
    // be known.
    sel_ = Selection{{pos.block, 0, 0}, {pos.block, kBlockEnd, 0}};
  } else if (event.clicks == 2) {
    // This empty selection remains when the block is not made or has no text pieces.
    sel_ = Selection{pos, pos};
    if (tk::Widget* w = madeBlock(pos.block)) {
      auto pieces = textPieces(*w);
      if (pos.piece < pieces.size()) {
        auto [from, to] = wordAround(pieces[pos.piece]->plainText(), pos.offset);
        sel_ = Selection{{pos.block, pos.piece, from}, {pos.block, pos.piece, to}};
      }
    }
  } else {
    // Empty for now, but it sets the anchor that dragText() needs, as a drag without a selection
    // does nothing.
    sel_ = Selection{pos, pos};
  }
  paintMarks();
  return true;
}

void Viewer::dragText(const tk::MouseEvent& event) {
  if (!sel_) return;
  // Past the top or the bottom of the view, the view follows.
  float top = scroll_->absolutePosition().y;
  float bottom = top + scroll_->size().height;
  // Scrolls by the distance past the edge up to the limit: 12 past moves 12, 100 past moves 40.
  if (event.position.y < top) scrollBy(-std::min(kDragScrollStep, top - event.position.y));
  if (event.position.y > bottom) scrollBy(std::min(kDragScrollStep, event.position.y - bottom));
  // Read after the scroll, so that the focus lands on the text now under the pointer.
  sel_->focus = positionAt(event.position);
  paintMarks();
}

void Viewer::selectAll() {
  std::size_t n = content_->children().size();
  if (n == 0) return;
  // Needs only the block count, so no widget is made for it.
  sel_ = Selection{{0, 0, 0}, {n - 1, kBlockEnd, 0}};
  paintMarks();
}

void Viewer::clearSelection() {
  sel_.reset();
  paintMarks();
}

std::string Viewer::selectedText() {
  std::string out;
  if (!sel_ || sel_->empty() || !source_ || content_->children().empty()) return out;
  TextPos s = sel_->start();
  TextPos e = sel_->end();
  std::size_t last = std::min(e.block, content_->children().size() - 1);
  for (std::size_t b = s.block; b <= last; ++b) {
    // Only the first and last blocks can be cut; those between are whole and can come from the
    // walk when they have no widget.
    bool fromStart = b > s.block || (s.piece == 0 && s.offset == 0);
    bool toEnd = b < e.block || e.piece == kBlockEnd;
    tk::Widget* w = madeBlock(b);
    std::string text;
    if (fromStart && toEnd && !w) {
      // Not made: the walk gives the same text without making its widgets.
      text = source_->text(b);
    } else {
      // Owns a widget built just for this block. `w` points into it, so the text must be taken
      // before the iteration ends.
      std::unique_ptr<tk::Widget> made;
      if (!w) {
        made = source_->make(b);
        w = made.get();
      }
      // The start piece and offset apply to the first block only. For other blocks than the last,
      // kBlockEnd makes piecesText() ignore e.offset.
      text = piecesText(textPieces(*w), b > s.block ? 0 : s.piece, b > s.block ? 0 : s.offset,
                        b < e.block ? kBlockEnd : e.piece, e.offset);
    }
    // Skipped before the separator is added, so a block without text leaves no extra empty lines.
    if (text.empty()) continue;
    // Blocks are apart by an empty line; code that ends its last line needs one line end less.
    if (!out.empty()) out += out.ends_with('\n') ? "\n" : "\n\n";
    out += text;
  }
  return out;
}

void Viewer::copySelection() {
  std::string text = selectedText();
  if (text.empty()) return;
  clipboard().setContent(text);
}

// Without a window, a clipboard of the viewer's own is made on first use and kept, so copying
// still works.
tk::Clipboard& Viewer::clipboard() {
  if (win_) return win_->clipboard();
  if (!ownClipboard_) ownClipboard_ = std::make_unique<tk::Clipboard>();
  return *ownClipboard_;
}

// Clears the blocks marked last time, then paints anew. A block that is both selected and a match
// is painted twice with the same result, because paintBlock() sets both kinds of marks together.
void Viewer::paintMarks() {
  for (std::size_t b : markedBlocks_) {
    if (tk::Widget* w = madeBlock(b)) {
      for (tk::RichText* piece : textPieces(*w)) piece->setMarks({});
    }
  }
  markedBlocks_.clear();
  if (sel_ && !sel_->empty() && !content_->children().empty()) {
    std::size_t last = std::min(sel_->end().block, content_->children().size() - 1);
    for (std::size_t b = sel_->start().block; b <= last; ++b) paintBlock(b);
  }
  if (!markQuery_.empty()) {
    for (std::int64_t h : hits_) paintBlock(static_cast<std::size_t>(h));
  }
}

void Viewer::paintBlock(std::size_t index) {
  tk::Widget* w = madeBlock(index);
  if (!w) return;
  // The binary search needs `hits_` in ascending order, which is how searchParts() returns them.
  bool hit = !markQuery_.empty() &&
             std::binary_search(hits_.begin(), hits_.end(), static_cast<std::int64_t>(index));
  // `hitIdx_` is read only when the block is a hit, so `hits_` is not empty here; the index must
  // still be within it.
  bool current =
      hit && hits_[static_cast<std::size_t>(hitIdx_)] == static_cast<std::int64_t>(index);
  bool any = false;
  auto pieces = textPieces(*w);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::string text = pieces[k]->plainText();
    std::vector<tk::TextMark> marks;
    if (hit) {
      std::string lowered = doc::lowerText(text);
      const char* role = current ? "searchMatchCurrent" : "searchMatch";
      // Goes on behind each match, so "aa" in "aaaa" marks 0 to 2 and 2 to 4. `hit` implies a
      // query that is not empty, without which this would never advance.
      for (std::size_t at = lowered.find(markQuery_); at != std::string::npos;
           at = lowered.find(markQuery_, at + markQuery_.size())) {
        marks.push_back({static_cast<std::uint32_t>(at),
                         static_cast<std::uint32_t>(at + markQuery_.size()), role});
      }
    }
    if (sel_) {
      if (auto range = sel_->rangeIn(index, k, static_cast<std::uint32_t>(text.size()))) {
        marks.push_back({range->first, range->second, "selection"});
      }
    }
    any = any || !marks.empty();
    pieces[k]->setMarks(std::move(marks));
  }
  // Records only blocks that got a mark, which are those paintMarks() has to clear next time.
  if (any) markedBlocks_.push_back(index);
}

}  // namespace pyx::gui
