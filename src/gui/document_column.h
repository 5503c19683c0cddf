// The column of a document's blocks. It places them one under another with the theme's padding
// between them, but holds a widget only for the blocks near the view: every block's height
// and top live in arrays of its own, a block not made standing as a height estimated from its
// source (or the height it had when it was let go, at the same width). So a long document costs
// what the blocks near the view cost: showing it builds two arrays, a frame measures and moves
// only the made blocks, and drawing and hit-testing find them by binary search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/container.h"

namespace pyx::gui {

// Makes the widgets of the blocks of one shown document and estimates their heights.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  virtual std::size_t count() const = 0;
  virtual std::unique_ptr<toolkit::Widget> make(std::size_t index) = 0;
  virtual float estimate(std::size_t index, float width) const = 0;
  // Called when block `index` has been made and put in the column.
  virtual void made(std::size_t /*index*/, toolkit::Widget& /*block*/) {}
};

// A block that the column may lay out wider than its text, up to the column's whole width, when
// its content would not fit the text's width: a code panel with long lines, a wide table. It
// fills itself with its one child; nested inside another block it is just that child.
class WideBlock final : public toolkit::Container {
 public:
  // `naturalWidth` tells how wide the content is with nothing wrapped.
  WideBlock(std::unique_ptr<toolkit::Widget> inner, std::function<float()> naturalWidth);
  float naturalWidth() const { return naturalWidth_ ? naturalWidth_() : 0; }

 private:
  std::function<float()> naturalWidth_;
};

class DocumentColumn final : public toolkit::Container {
 public:
  DocumentColumn();

  // Replaces every block with the source's, none of them made.
  void setSource(std::shared_ptr<BlockSource> source);
  // The widest the blocks are laid out, centred in a wider column; 0 for the full width. Lines
  // of text longer than about 100 characters are hard to follow. Wide blocks whose content
  // needs more take what they need of the whole width, starting where the text starts as long
  // as they fit.
  void setMaxWidth(float width);
  float maxWidth() const { return maxWidth_; }
  std::size_t count() const { return heights_.size(); }
  // Makes block `index`'s widget when it has none; true when it made it.
  bool make(std::size_t index);
  // Drops block `index`'s widget; the block keeps the height it had at this width.
  void release(std::size_t index);
  // Block `index`'s widget, or null while it is not made.
  toolkit::Widget* block(std::size_t index) const;
  // The indices of the made blocks, in order (the column's children are their widgets, in
  // the same order).
  const std::vector<std::size_t>& madeBlocks() const { return made_; }

  // Where block `index` starts and how high it is, in the column's coordinates, as laid out
  // last (estimates before the first layout).
  float top(std::size_t index) const;
  float height(std::size_t index) const;
  // The first block whose bottom lies below y; the number of blocks when none does.
  std::size_t indexAt(float y) const;

  void layout() override;
  void prepareView(const toolkit::Rect& visible) override;
  void draw(toolkit::DrawContext& ctx) const override;
  toolkit::Widget* hitTest(toolkit::Point local) override;

 protected:
  toolkit::Size measureMinSize() override;
  float measureHeightForWidth(float width) override;
  void invalidate() override { measureAll_ = true; }
  bool findsChildrenByPosition() const override { return false; }

 private:
  // Brings the arrays up to date at the column's whole width: every block after a change of
  // width, blocks or theme, else the made ones.
  void measure(float full);
  // The width a made block gets in a column this wide, whose text is `text` wide.
  static float widthOf(toolkit::Widget& block, float text, float full);
  // The position among the made blocks (and the children) of the first at or after `index`.
  std::size_t madeFrom(std::size_t index) const;

  std::shared_ptr<BlockSource> source_;
  std::vector<float> heights_;
  std::vector<float> tops_;        // one more than blocks: the last is the column's height
  std::vector<float> kept_;        // the height a let-go block had at width_, or below 0
  std::vector<std::size_t> made_;  // sorted
  float width_ = -1;               // of the text, as measured last
  float fullWidth_ = -1;           // of the whole column, as measured last
  float minWidth_ = 0;
  float maxWidth_ = 0;
  // The width blocks get in a column this wide.
  float blockWidth(float width) const { return maxWidth_ > 0 ? std::min(width, maxWidth_) : width; }
  bool measureAll_ = true;
};

}  // namespace pyx::gui
