/*
 * Switches a block between real widgets and a bare height. realize() adds the source's widget as a
 * child, release() drops it, and both tell the column; measuring asks the child while there is
 * one.
 */
#include "gui/lazy_block.h"

#include "gui/document_column.h"

namespace pyx::gui {

namespace {

// The width a block is estimated at before the view has one.
constexpr float kUnlaidWidth = 760;

}  // namespace

LazyBlock::LazyBlock(DocumentColumn& column, std::shared_ptr<BlockSource> source, std::size_t index)
    : column_(column), source_(std::move(source)), index_(index) {}

bool LazyBlock::realize() {
  if (realized()) return false;
  source_->made(index_, addChild(source_->make(index_)));
  column_.blockChanged(index_);
  return true;
}

void LazyBlock::release() {
  if (!realized()) return;
  // Read before the child goes: a block released at 700 by 240 answers 240 for width 700 and a
  // fresh estimate for 650.
  keptWidth_ = size().width;
  keptHeight_ = size().height;
  clearChildren();
  column_.blockChanged(index_);
}

void LazyBlock::layout() {
  if (toolkit::Widget* w = inner()) {
    w->move({0, 0});
    w->resize(size());
  }
}

toolkit::Size LazyBlock::measureMinSize() {
  if (toolkit::Widget* w = inner()) return w->minSize();
  float width = size().width > 0 ? size().width : kUnlaidWidth;
  return {0, heightForWidth(width)};
}

float LazyBlock::measureHeightForWidth(float width) {
  if (toolkit::Widget* w = inner()) return w->heightForWidth(width);
  if (width == keptWidth_) return keptHeight_;
  return source_->estimate(index_, width);
}

}  // namespace pyx::gui
