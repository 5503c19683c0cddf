/*
 * Keeps the scroll offset and an anchor in step. An offset change outside a restore marks the
 * anchor stale through offsetChanged(); the next layout() then takes a new anchor from the offset.
 * Otherwise layout() moves the offset to where the anchor, or the end, now lies. prepareView()
 * makes and releases blocks around that offset. Drags and releases follow the press: to the scroll
 * bar if it took it, otherwise to the text callbacks.
 */
#include "gui/document_scroll.h"

#include <algorithm>
#include <cmath>

#include "toolkit/draw_context.h"

namespace pyx::gui {

namespace {

// Blocks are made this many view heights ahead of the view, above and below, so that a
// wheel turn finds them ready; blocks farther than kKeepScreens away are let go.
constexpr float kAheadScreens = 0.5f;
constexpr float kKeepScreens = 4;
constexpr float kMarkHeight = 2;
constexpr float kMarkWidth = 6;

}  // namespace

DocumentScroll::DocumentScroll(std::unique_ptr<toolkit::Widget> content, DocumentColumn& column)
    : Scroll(std::move(content)), column_(column) {}

void DocumentScroll::pin(Anchor anchor, float offset) {
  atEnd_ = false;
  restoring_ = true;
  setOffset({0, offset});
  restoring_ = false;
  anchor_ = anchor;
  // Cleared so that the next layout() moves the offset to this anchor instead of reading a new one
  // from the guess.
  anchorStale_ = false;
}

void DocumentScroll::moveTo(float offset) {
  setOffset({0, offset});
}

void DocumentScroll::offsetChanged() {
  if (restoring_) return;
  anchorStale_ = true;
  atEnd_ = false;
}

void DocumentScroll::blocksReplaced() {
  made_.clear();
  marks_.clear();
  // Reset so that the next layout reports its place even when the new blocks give an equal anchor.
  notified_.reset();
}

float DocumentScroll::columnTop() const {
  float y = 0;
  // Adds up positions from the column through its ancestors, stopping before the content, so the
  // result is in content coordinates.
  for (const toolkit::Widget* w = &column_; w && w != &content(); w = w->parent()) {
    y += w->position().y;
  }
  return y;
}

float DocumentScroll::blockTop(std::size_t index) const {
  return columnTop() + column_.top(index);
}

std::optional<Anchor> DocumentScroll::anchorAtTop() const {
  if (column_.count() == 0) return std::nullopt;
  float top = offset().y;
  std::size_t i = column_.indexAt(top - columnTop());
  i = std::min(i, column_.count() - 1);
  return Anchor{i, top - blockTop(i)};
}

void DocumentScroll::makeBlocksInView() {
  std::size_t n = column_.count();
  if (n == 0 || size().height <= 0) return;
  float view = size().height;
  // A view 800 high at offset 2000, with the column at 0, makes blocks from 1600 up to 3200.
  float top = offset().y - columnTop() - kAheadScreens * view;
  float bottom = offset().y - columnTop() + (1 + kAheadScreens) * view;
  for (std::size_t i = column_.indexAt(top); i < n; ++i) {
    if (column_.top(i) >= bottom) break;
    if (column_.make(i)) made_.push_back(i);
  }
}

void DocumentScroll::releaseFarBlocks() {
  std::size_t n = column_.count();
  float view = std::max(size().height, 1.0f);
  // For that same view the kept range is -1200 to 6000, much wider than the made one, so small
  // scrolls back and forth do not remake blocks.
  float top = offset().y - columnTop() - kKeepScreens * view;
  float bottom = offset().y - columnTop() + (1 + kKeepScreens) * view;
  std::erase_if(made_, [&](std::size_t i) {
    // An index past the count no longer names a block, so it is dropped without touching the
    // column.
    if (i >= n) return true;
    float blockTop = column_.top(i);
    if (blockTop + column_.height(i) >= top && blockTop < bottom) return false;
    column_.release(i);
    return true;
  });
}

void DocumentScroll::layout() {
  Scroll::layout();
  if (column_.count() == 0) return;
  if (anchorStale_) {
    // The offset the reader or the program chose, clamped: the place there is kept.
    if (auto top = anchorAtTop()) anchor_ = *top;
    anchorStale_ = false;
    // An offset of 0 never counts as the end, so a document that fits the view is not held there
    // as it grows.
    atEnd_ = offset().y > 0 && offset().y >= maxOffset();
  } else {
    float target = atEnd_ ? maxOffset()
                          : blockTop(std::min(anchor_.block, column_.count() - 1)) + anchor_.within;
    target = std::clamp(target, 0.0f, maxOffset());
    if (target != offset().y) {
      // Stops offsetChanged() from taking this move for a new choice of place, which would clear
      // atEnd_ and replace the anchor.
      restoring_ = true;
      setOffset({0, target});
      restoring_ = false;
      Scroll::layout();
    }
  }
  std::optional<Anchor> top = anchorAtTop();
  if (top && top != notified_ && onViewChanged_) {
    notified_ = top;
    onViewChanged_(*top);
  }
}

void DocumentScroll::prepareView(const toolkit::Rect& visible) {
  makeBlocksInView();
  releaseFarBlocks();
  Scroll::prepareView(visible);
}

bool DocumentScroll::mouseDown(const toolkit::MouseEvent& event) {
  barHeld_ = Scroll::mouseDown(event);
  if (barHeld_) return true;
  return event.button == toolkit::MouseButton::Primary && textMouse_.press &&
         textMouse_.press(event);
}

void DocumentScroll::mouseDrag(const toolkit::MouseEvent& event) {
  if (barHeld_) {
    Scroll::mouseDrag(event);
  } else if (textMouse_.drag) {
    textMouse_.drag(event);
  }
}

void DocumentScroll::mouseUp(const toolkit::MouseEvent& event) {
  if (barHeld_) {
    Scroll::mouseUp(event);
  } else if (textMouse_.release) {
    textMouse_.release(event);
  }
  barHeld_ = false;
}

void DocumentScroll::setTrackMarks(std::vector<std::size_t> blocks) {
  marks_ = std::move(blocks);
  requestLayout();
}

float DocumentScroll::trackMarkY(std::size_t block) const {
  float total = content().size().height;
  if (total <= 0 || block >= column_.count()) return 0;
  // A block at 3000 in content 12000 high, with a view of 600, gets 150.
  return blockTop(block) / total * size().height;
}

void DocumentScroll::drawTrackMarks(toolkit::DrawContext& ctx, const toolkit::Rect& track) const {
  if (marks_.empty()) return;
  toolkit::Color c = ctx.color("searchMark");
  float last = -1;
  for (std::size_t block : marks_) {
    float y = std::floor(trackMarkY(block));
    if (y == last) continue;  // marks of neighbouring blocks meet in one
    last = y;
    ctx.fillRect({{track.right() - kMarkWidth, y}, {kMarkWidth, kMarkHeight}}, c);
  }
}

}  // namespace pyx::gui
