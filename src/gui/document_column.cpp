/*
 * Lays out a long column of blocks of which only some have widgets. Heights and tops of all blocks
 * live in arrays, and made_ lists the blocks with widgets in the same order as children(), so
 * position k means the same block in both. measure() brings the arrays up to date; the size
 * queries and layout() go through it, and layout() then places the widgets. Preparing, drawing and
 * hit-testing only read the arrays, finding the first block with indexAt() and its widget with
 * madeFrom() or block().
 */
#include "gui/document_column.h"

#include <algorithm>
#include <cmath>

#include "toolkit/draw_context.h"
#include "toolkit/layouts.h"

namespace pyx::gui {

namespace tk = toolkit;

namespace {

// The width blocks are estimated at before the column has one.
constexpr float kUnlaidWidth = 760;

}  // namespace

// Without a function the natural width is 0, and the column never widens the block.
WideBlock::WideBlock(std::unique_ptr<tk::Widget> inner, std::function<float()> naturalWidth)
    : Container(std::make_unique<tk::StackLayout>(), tk::widgets(std::move(inner))),
      naturalWidth_(std::move(naturalWidth)) {}

DocumentColumn::DocumentColumn()
    : Container(std::make_unique<tk::BoxLayout>(tk::Orientation::Vertical)) {}

void DocumentColumn::setSource(std::shared_ptr<BlockSource> source) {
  source_ = std::move(source);
  std::size_t n = source_ ? source_->count() : 0;
  setChildren({});
  made_.clear();
  heights_.assign(n, 0);
  kept_.assign(n, -1);
  // One entry more than there are blocks, so that back() is the column's height, 0 for an empty
  // document.
  tops_.assign(n + 1, 0);
  // The heights are only zeros so far; this makes the next measure() ask the source for estimates.
  measureAll_ = true;
}

std::size_t DocumentColumn::madeFrom(std::size_t index) const {
  // With blocks 4, 5 and 9 made, index 5 gives 1, index 6 gives 2 and index 10 gives 3, the end.
  return static_cast<std::size_t>(std::lower_bound(made_.begin(), made_.end(), index) -
                                  made_.begin());
}

tk::Widget* DocumentColumn::block(std::size_t index) const {
  std::size_t k = madeFrom(index);
  if (k == made_.size() || made_[k] != index) return nullptr;
  return children()[k].get();
}

bool DocumentColumn::make(std::size_t index) {
  if (!source_ || index >= count() || block(index)) return false;
  std::size_t k = madeFrom(index);
  // made_ and the children take the new block at the same position k, which keeps the two lists in
  // step.
  made_.insert(made_.begin() + static_cast<std::ptrdiff_t>(k), index);
  tk::Widget& w = insertChild(k, source_->make(index));
  // Where it stands until the next layout measures it.
  w.move({0, tops_[index]});
  // Called last, so that the source can already find the widget through block().
  source_->made(index, w);
  return true;
}

void DocumentColumn::release(std::size_t index) {
  tk::Widget* w = block(index);
  if (!w) return;
  // Before the first measure the heights are placeholders, not worth keeping.
  if (width_ > 0) kept_[index] = heights_[index];
  made_.erase(made_.begin() + static_cast<std::ptrdiff_t>(madeFrom(index)));
  removeChild(*w);
}

float DocumentColumn::top(std::size_t index) const {
  return index < tops_.size() ? tops_[index] : (tops_.empty() ? 0 : tops_.back());
}

float DocumentColumn::height(std::size_t index) const {
  return index < heights_.size() ? heights_[index] : 0;
}

// With blocks at 0 to 50 and 60 to 90, y = 55 lies in the gap and gives block 1, and y = 50 does
// too, since a bottom must lie strictly below y.
std::size_t DocumentColumn::indexAt(float y) const {
  // The first block whose bottom (its top plus its height) lies below y.
  std::size_t lo = 0;
  std::size_t hi = heights_.size();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (tops_[mid] + heights_[mid] > y) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

float DocumentColumn::widthOf(tk::Widget& block, float text, float full) {
  auto* wide = dynamic_cast<WideBlock*>(&block);
  if (!wide || !(full > text)) return text;
  float natural = wide->naturalWidth();
  if (!(natural > text)) return text;  // a width that is not a number as well
  // With text 600 and full 1000, a natural width of 820.4 gives 821, and one of 1300 gives 1000.
  return std::min(full, std::ceil(natural));
}

void DocumentColumn::measure(float full) {
  float width = blockWidth(full);
  std::size_t n = count();
  const auto& widgets = children();
  // The first block from which tops must be worked out again; n means nothing has changed.
  std::size_t from = n;
  // Blocks let go keep their heights while the text's width stays (a wide window grows or
  // shrinks beside a capped column): their estimates go by that width too.
  bool resized = width != width_;
  if (resized) std::fill(kept_.begin(), kept_.end(), -1.0f);
  if (measureAll_ || resized) {
    for (std::size_t i = 0; i < n; ++i) {
      // A height measured before the widget was let go is better than an estimate.
      heights_[i] = kept_[i] >= 0 ? kept_[i] : source_->estimate(i, width);
    }
    from = 0;
  }
  // Only made blocks change on their own; a block let go keeps its height.
  minWidth_ = 0;
  for (std::size_t k = 0; k < made_.size(); ++k) {
    std::size_t i = made_[k];
    float h = widgets[k]->heightForWidth(widthOf(*widgets[k], width, full));
    if (h != heights_[i]) {
      heights_[i] = h;
      from = std::min(from, i);
    }
    minWidth_ = std::max(minWidth_, widgets[k]->minSize().width);
  }
  width_ = width;
  fullWidth_ = full;
  measureAll_ = false;
  if (from == n) return;
  float pad = themeSize("padding");
  // Starts from the bottom of the last unchanged block. Heights 50, 30 and 40 with padding 10 give
  // tops 0, 60 and 100, and 140 as the column's height: no padding follows the last block.
  float y = from > 0 ? tops_[from - 1] + heights_[from - 1] + pad : 0;
  for (std::size_t i = from; i < n; ++i) {
    tops_[i] = y;
    y += heights_[i] + (i + 1 < n ? pad : 0);
  }
  tops_[n] = n > 0 ? y : 0;
}

void DocumentColumn::setMaxWidth(float width) {
  if (width == maxWidth_) return;
  maxWidth_ = width;
  refresh();
}

tk::Size DocumentColumn::measureMinSize() {
  // Before the first layout the size is 0, so the width measured last is used, or else the assumed
  // one.
  float full = size().width > 0 ? size().width : (fullWidth_ > 0 ? fullWidth_ : kUnlaidWidth);
  measure(full);
  return {minWidth_, tops_.back()};
}

float DocumentColumn::measureHeightForWidth(float width) {
  // This is no mere query: the arrays then hold the values for the width asked about, until the
  // next measure. That is why layout() measures again at the real width.
  measure(width);
  return tops_.back();
}

void DocumentColumn::layout() {
  float full = size().width;
  float width = blockWidth(full);
  // In a column of 1000 with text 600 wide, text starts at 200. A wide block of 700 starts there
  // too, while one of 900 moves left to 100.
  float left = std::floor((full - width) / 2);
  measure(full);
  const auto& widgets = children();
  for (std::size_t k = 0; k < made_.size(); ++k) {
    float w = widthOf(*widgets[k], width, full);
    // A wide block starts with the text and moves left only as far as it must to fit.
    float x = w > width ? std::max(0.0f, std::min(left, std::floor(full - w))) : left;
    widgets[k]->move({x, tops_[made_[k]]});
    widgets[k]->resize({w, heights_[made_[k]]});
  }
}

void DocumentColumn::prepareView(const tk::Rect& visible) {
  const auto& widgets = children();
  for (std::size_t k = madeFrom(indexAt(visible.top())); k < made_.size(); ++k) {
    tk::Widget& b = *widgets[k];
    // Children stand in order of their tops, so all the later ones lie below the view as well.
    if (b.position().y >= visible.bottom()) break;
    tk::Rect box{b.position(), b.size()};
    if (!box.intersects(visible)) continue;
    tk::Rect inside = box.intersection(visible);
    // The block gets the visible area in its own coordinates, not the column's.
    b.prepareView({inside.origin - b.position(), inside.size});
  }
}

void DocumentColumn::draw(tk::DrawContext& ctx) const {
  // The clip shares its coordinates with the origin, while tops_ count from the column's own top.
  float clipTop = ctx.clip().top() - ctx.origin().y;
  float clipBottom = ctx.clip().bottom() - ctx.origin().y;
  const auto& widgets = children();
  for (std::size_t k = madeFrom(indexAt(clipTop)); k < made_.size(); ++k) {
    if (tops_[made_[k]] >= clipBottom) break;
    if (widgets[k]->visible()) ctx.drawChild(*widgets[k]);
  }
}

tk::Widget* DocumentColumn::hitTest(tk::Point local) {
  if (!visible() || !tk::Rect{{}, size()}.contains(local)) return nullptr;
  std::size_t i = indexAt(local.y);
  // indexAt() also gives the next block for a point in the padding above it, so the top is
  // checked. There, and on a block without a widget, the column itself is hit.
  tk::Widget* b = i < count() && tops_[i] <= local.y ? block(i) : nullptr;
  if (b) {
    if (tk::Widget* hit = b->hitTest(local - b->position())) return hit;
  }
  return this;
}

}  // namespace pyx::gui
