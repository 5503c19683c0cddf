#include "gui/document_scroll.h"

#include <algorithm>
#include <cmath>

#include "gui/lazy_block.h"
#include "toolkit/draw_context.h"

namespace pyx::gui {

namespace {

// Blocks are made this many view heights ahead of the view, above and below, so that a
// wheel turn finds them ready; blocks farther than kKeepScreens away are let go.
constexpr float kAheadScreens = 0.5f;
constexpr float kKeepScreens = 4;
// Making blocks changes heights and so what is in view: at most this many rounds a layout.
constexpr int kRounds = 6;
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
}

float DocumentScroll::columnTop() const {
  float y = 0;
  for (const toolkit::Widget* w = &column_; w && w != &content(); w = w->parent()) {
    y += w->position().y;
  }
  return y;
}

float DocumentScroll::blockTop(std::size_t index) const {
  return columnTop() + column_.top(index);
}

std::optional<Anchor> DocumentScroll::anchorAtTop() const {
  auto blocks = column_.children();
  if (blocks.empty()) return std::nullopt;
  float top = offset().y;
  std::size_t i = column_.indexAt(top - columnTop());
  i = std::min(i, blocks.size() - 1);
  return Anchor{i, top - blockTop(i)};
}

bool DocumentScroll::makeBlocksInView() {
  auto blocks = column_.children();
  if (blocks.empty() || size().height <= 0) return false;
  float view = size().height;
  float top = offset().y - columnTop() - kAheadScreens * view;
  float bottom = offset().y - columnTop() + (1 + kAheadScreens) * view;
  bool made = false;
  for (std::size_t i = column_.indexAt(top); i < blocks.size(); ++i) {
    if (column_.top(i) >= bottom) break;
    if (auto* lazy = dynamic_cast<LazyBlock*>(blocks[i].get()); lazy && lazy->realize()) {
      made_.push_back(i);
      made = true;
    }
  }
  return made;
}

void DocumentScroll::releaseFarBlocks() {
  auto blocks = column_.children();
  float view = std::max(size().height, 1.0f);
  float top = offset().y - columnTop() - kKeepScreens * view;
  float bottom = offset().y - columnTop() + (1 + kKeepScreens) * view;
  std::erase_if(made_, [&](std::size_t i) {
    if (i >= blocks.size()) return true;
    float blockTop = column_.top(i);
    if (blockTop + column_.height(i) >= top && blockTop < bottom) return false;
    if (auto* lazy = dynamic_cast<LazyBlock*>(blocks[i].get())) lazy->release();
    return true;
  });
}

void DocumentScroll::layout() {
  bool changed = false;
  for (int round = 0; round < kRounds; ++round) {
    Scroll::layout();
    if (column_.children().empty()) break;
    if (anchorStale_) {
      // The offset the reader or the program chose, clamped: the place there is kept.
      anchor_ = *anchorAtTop();
      anchorStale_ = false;
      atEnd_ = offset().y > 0 && offset().y >= maxOffset();
    } else {
      float target = atEnd_ ? maxOffset()
                            : blockTop(std::min(anchor_.block, column_.children().size() - 1)) +
                                  anchor_.within;
      target = std::clamp(target, 0.0f, maxOffset());
      if (target != offset().y) {
        restoring_ = true;
        setOffset({0, target});
        restoring_ = false;
        changed = true;
      }
    }
    if (!makeBlocksInView()) break;
    changed = true;
  }
  std::size_t before = made_.size();
  releaseFarBlocks();
  bool moved = offset().y != notifiedOffset_;
  notifiedOffset_ = offset().y;
  if ((changed || moved || before != made_.size()) && onViewChanged_) onViewChanged_();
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
  if (total <= 0 || block >= column_.children().size()) return 0;
  return blockTop(block) / total * size().height;
}

void DocumentScroll::drawTrackMarks(toolkit::DrawContext& ctx, const toolkit::Rect& track) {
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
