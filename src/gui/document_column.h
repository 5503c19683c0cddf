// The column of a document's blocks. It places them one under another like a vertical box
// with the theme's padding between them, but keeps every block's height and top in arrays of
// its own, so that a long document costs little per frame: after the first layout at a width
// it measures again only the blocks whose widgets are made (LazyBlock tells it when that
// changes) and moves only those, and it draws and hit-tests by binary search over its arrays.
// Blocks whose widgets are not made have no content, so where they stand matters only through
// top() and height(); the scroll area asks those.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gui/lazy_block.h"
#include "toolkit/container.h"
#include "toolkit/layouts.h"

namespace pyx::gui {

class DocumentColumn final : public toolkit::Container {
 public:
  DocumentColumn();

  // Replaces every block: one lazy block for each of the source's.
  void setSource(std::shared_ptr<BlockSource> source);
  std::size_t count() const { return blocks_.size(); }
  LazyBlock& block(std::size_t index) const { return *blocks_[index]; }
  // A block's widgets were made or let go: measure it again.
  void blockChanged(std::size_t index);

  // Where block `index` starts and how high it is, in the column's coordinates, as laid out
  // last (0 before the first layout).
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
  // Brings the arrays up to date at a width: every block after a change of width, blocks or
  // theme, else the made ones and those said to have changed.
  void measure(float width);
  bool made(std::size_t index) const;

  std::vector<LazyBlock*> blocks_;
  std::vector<float> heights_;
  std::vector<float> tops_;        // one more than blocks: the last is the column's height
  std::vector<std::size_t> live_;  // blocks with widgets made, or said to have changed
  std::vector<bool> isLive_;
  float width_ = -1;
  float minWidth_ = 0;
  bool measureAll_ = true;
  bool placeAll_ = true;
};

}  // namespace pyx::gui
