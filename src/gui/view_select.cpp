// Selecting the shown document's text with the mouse, copying it, and marking the selection
// and the search's matches on the parts in view.
#include <algorithm>

#include "doc/text.h"
#include "gui/document_blocks.h"
#include "gui/selection.h"
#include "gui/view.h"

namespace pyx::gui {

namespace tk = toolkit;

namespace {

// How far past the view's edge a drag scrolls per move, at most.
constexpr float kDragScrollStep = 40;

}  // namespace

TextPos View::positionAt(tk::Point at) const {
  std::size_t n = content_->count();
  if (n == 0) return {};
  tk::Point local = at - content_->absolutePosition();
  if (local.y < 0) return {};
  std::size_t i = std::min(content_->indexAt(local.y), n - 1);
  tk::Widget* w = madeBlock(i);
  if (!w) return {i, 0, 0};
  return positionIn(*w, i, at);
}

bool View::pressText(const tk::MouseEvent& event) {
  if (!shown_ || content_->count() == 0) return false;
  TextPos pos = positionAt(event.position);
  std::optional<Selection> sel;
  if (event.shift && sel_) {
    sel = Selection{sel_->anchor, pos};
  } else if (event.clicks >= 3) {
    sel = Selection{{pos.block, 0, 0}, {pos.block, kBlockEnd, 0}};
  } else if (event.clicks == 2) {
    sel = Selection{pos, pos};
    if (tk::Widget* w = madeBlock(pos.block)) {
      auto pieces = textPieces(*w);
      if (pos.piece < pieces.size()) {
        auto [from, to] = wordAround(pieces[pos.piece]->plainText(), pos.offset);
        sel = Selection{{pos.block, pos.piece, from}, {pos.block, pos.piece, to}};
      }
    }
  } else {
    sel = Selection{pos, pos};
  }
  pressed_ = sel;
  dispatch_(SelectMsg{sel});
  return true;
}

void View::dragText(const tk::MouseEvent& event) {
  if (!pressed_) return;
  // Past the top or the bottom of the view, the view follows.
  float top = scroll_->absolutePosition().y;
  float bottom = top + scroll_->size().height;
  if (event.position.y < top) scrollBy(-std::min(kDragScrollStep, top - event.position.y));
  if (event.position.y > bottom) scrollBy(std::min(kDragScrollStep, event.position.y - bottom));
  pressed_->focus = positionAt(event.position);
  dispatch_(SelectMsg{pressed_});
}

std::string View::selectedText(const ViewerState& state) const {
  std::string out;
  if (!state.selection || state.selection->empty() || !source_ || content_->count() == 0) {
    return out;
  }
  TextPos s = state.selection->start();
  TextPos e = state.selection->end();
  std::size_t last = std::min(e.block, content_->count() - 1);
  for (std::size_t b = s.block; b <= last; ++b) {
    bool fromStart = b > s.block || (s.piece == 0 && s.offset == 0);
    bool toEnd = b < e.block || e.piece == kBlockEnd;
    tk::Widget* w = madeBlock(b);
    std::string text;
    if (fromStart && toEnd && !w) {
      // Not made: the walk gives the same text without making its widgets.
      text = source_->text(b);
    } else {
      std::unique_ptr<tk::Widget> made;
      if (!w) {
        made = source_->make(b);
        w = made.get();
      }
      text = piecesText(textPieces(*w), b > s.block ? 0 : s.piece, b > s.block ? 0 : s.offset,
                        b < e.block ? kBlockEnd : e.piece, e.offset);
    }
    if (text.empty()) continue;
    // Blocks are apart by an empty line; code that ends its last line needs one line end less.
    if (!out.empty()) out += out.ends_with('\n') ? "\n" : "\n\n";
    out += text;
  }
  return out;
}

void View::paintMarks() {
  for (std::size_t b : markedBlocks_) {
    if (tk::Widget* w = madeBlock(b)) {
      for (tk::RichText* piece : textPieces(*w)) piece->setMarks({});
    }
  }
  markedBlocks_.clear();
  std::size_t n = content_->count();
  if (sel_ && !sel_->empty() && n > 0) {
    std::size_t last = std::min(sel_->end().block, n - 1);
    // Only the made parts carry marks; others take theirs when they are made.
    for (std::size_t b = sel_->start().block; b <= last; ++b) {
      if (content_->block(b)) paintBlock(b);
    }
  }
  if (!query_.empty()) {
    for (std::int64_t h : hits_) paintBlock(static_cast<std::size_t>(h));
  }
}

void View::paintBlock(std::size_t index) {
  tk::Widget* w = madeBlock(index);
  if (!w) return;
  bool hit = !query_.empty() &&
             std::binary_search(hits_.begin(), hits_.end(), static_cast<std::int64_t>(index));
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
      for (std::size_t at = lowered.find(query_); at != std::string::npos;
           at = lowered.find(query_, at + query_.size())) {
        marks.push_back(
            {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + query_.size()), role});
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
  if (any) markedBlocks_.push_back(index);
}

}  // namespace pyx::gui
