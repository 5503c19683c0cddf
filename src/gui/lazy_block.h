// A block of the document view whose widgets are made only when it first comes near the view.
// Until then it answers a height estimated from the block's text, so that showing a long
// document costs what its first screenful costs. The document's scroll area makes the blocks
// it is about to show (DocumentScroll) and lets go of those far out of view; a block let go
// keeps the height it had, at the width it had, so nothing moves when it goes.
#pragma once

#include <cstddef>
#include <memory>

#include "toolkit/widget.h"

namespace pyx::gui {

class DocumentColumn;

// Makes the widgets of the blocks of one shown document and estimates their heights.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  virtual std::size_t count() const = 0;
  virtual std::unique_ptr<toolkit::Widget> make(std::size_t index) = 0;
  virtual float estimate(std::size_t index, float width) const = 0;
  // Called when block `index` has been made and put in place.
  virtual void made(std::size_t /*index*/, toolkit::Widget& /*block*/) {}
};

class LazyBlock final : public toolkit::Widget {
 public:
  LazyBlock(DocumentColumn& column, std::shared_ptr<BlockSource> source, std::size_t index);

  std::size_t index() const { return index_; }
  bool realized() const { return !children().empty(); }
  // Makes the block's widgets when it has none; true when it made them.
  bool realize();
  // Drops the widgets, keeping the height they had at this width.
  void release();
  // The block's own widget, or null while it is not made.
  toolkit::Widget* inner() const { return realized() ? children().front().get() : nullptr; }

  void layout() override;

 protected:
  toolkit::Size measureMinSize() override;
  float measureHeightForWidth(float width) override;

 private:
  DocumentColumn& column_;
  std::shared_ptr<BlockSource> source_;
  std::size_t index_;
  float keptWidth_ = -1;
  float keptHeight_ = 0;
};

}  // namespace pyx::gui
