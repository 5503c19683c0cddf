#include "gui/document_column.h"

#include <algorithm>

#include "gui/lazy_block.h"
#include "toolkit/draw_context.h"
#include "toolkit/layouts.h"

namespace pyx::gui {

namespace tk = toolkit;

DocumentColumn::DocumentColumn()
    : Container(std::make_unique<tk::BoxLayout>(tk::Orientation::Vertical)) {}

void DocumentColumn::setSource(std::shared_ptr<BlockSource> source) {
  std::size_t n = source ? source->count() : 0;
  tk::WidgetList blocks;
  blocks.reserve(n);
  blocks_.clear();
  blocks_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto block = std::make_unique<LazyBlock>(*this, source, i);
    blocks_.push_back(block.get());
    blocks.push_back(std::move(block));
  }
  setChildren(std::move(blocks));
  heights_.clear();
  tops_.clear();
  live_.clear();
  isLive_.assign(children().size(), false);
  measureAll_ = true;
}

void DocumentColumn::blockChanged(std::size_t index) {
  if (index >= isLive_.size()) return;
  if (!isLive_[index]) {
    isLive_[index] = true;
    live_.push_back(index);
  }
  // Its widgets were added or removed, which already made the column measure again.
}

bool DocumentColumn::made(std::size_t index) const {
  return blocks_[index]->realized();
}

float DocumentColumn::top(std::size_t index) const {
  return index < tops_.size() ? tops_[index] : (tops_.empty() ? 0 : tops_.back());
}

float DocumentColumn::height(std::size_t index) const {
  return index < heights_.size() ? heights_[index] : 0;
}

std::size_t DocumentColumn::indexAt(float y) const {
  if (heights_.empty()) return children().size();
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

void DocumentColumn::measure(float width) {
  auto blocks = children();
  std::size_t n = blocks.size();
  bool all = measureAll_ || width != width_ || heights_.size() != n;
  std::size_t from = n;
  if (all) {
    heights_.assign(n, 0);
    isLive_.resize(n, false);
    live_.clear();
    minWidth_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
      heights_[i] = blocks[i]->heightForWidth(width);
      // A block without widgets has no children; looking no further saves a cast per block.
      if (!blocks[i]->children().empty() && made(i)) {
        isLive_[i] = true;
        live_.push_back(i);
        minWidth_ = std::max(minWidth_, blocks[i]->minSize().width);
      }
    }
    from = 0;
    placeAll_ = true;
  } else {
    // Only made blocks can change; a block let go keeps its height and leaves the list.
    minWidth_ = 0;
    std::erase_if(live_, [&](std::size_t i) {
      if (i >= n) return true;
      float h = blocks[i]->heightForWidth(width);
      if (h != heights_[i]) {
        heights_[i] = h;
        from = std::min(from, i);
      }
      if (!made(i)) {
        isLive_[i] = false;
        return true;
      }
      minWidth_ = std::max(minWidth_, blocks[i]->minSize().width);
      return false;
    });
  }
  width_ = width;
  measureAll_ = false;
  if (from == n && tops_.size() == n + 1) return;
  float pad = n > 0 ? blocks.front()->themeSize("padding") : 0;
  tops_.resize(n + 1);
  float y = from > 0 ? tops_[from - 1] + heights_[from - 1] + pad : 0;
  for (std::size_t i = from; i < n; ++i) {
    tops_[i] = y;
    y += heights_[i] + (i + 1 < n ? pad : 0);
  }
  tops_[n] = n > 0 ? y : 0;
}

tk::Size DocumentColumn::measureMinSize() {
  float width = size().width > 0 ? size().width : (width_ > 0 ? width_ : 0);
  if (width <= 0) {
    // Not laid out yet: the blocks' own minimum sizes, as a box would add them up.
    tk::Size out;
    for (const auto& child : children()) {
      tk::Size m = child->minSize();
      out.width = std::max(out.width, m.width);
      out.height += m.height;
    }
    return out;
  }
  measure(width);
  return {minWidth_, tops_.back()};
}

float DocumentColumn::measureHeightForWidth(float width) {
  measure(width);
  return tops_.back();
}

void DocumentColumn::layout() {
  measure(size().width);
  auto blocks = children();
  auto place = [&](std::size_t i) {
    blocks[i]->move({0, tops_[i]});
    blocks[i]->resize({size().width, heights_[i]});
  };
  if (placeAll_) {
    for (std::size_t i = 0; i < blocks.size(); ++i) place(i);
    placeAll_ = false;
    return;
  }
  // Blocks without widgets show nothing: where they stand is only read through top().
  for (std::size_t i : live_) place(i);
}

void DocumentColumn::prepareView(const tk::Rect& visible) {
  if (heights_.size() != blocks_.size()) return;
  for (std::size_t i = indexAt(visible.top()); i < blocks_.size() && tops_[i] < visible.bottom();
       ++i) {
    LazyBlock& b = *blocks_[i];
    if (!b.realized()) continue;
    tk::Rect box{b.position(), b.size()};
    tk::Rect inside = box.intersection(visible);
    b.prepareView({inside.origin - b.position(), inside.size});
  }
}

void DocumentColumn::draw(tk::DrawContext& ctx) const {
  auto blocks = children();
  if (blocks.empty() || heights_.size() != blocks.size()) return;
  float clipTop = ctx.clip().top() - ctx.origin().y;
  float clipBottom = ctx.clip().bottom() - ctx.origin().y;
  for (std::size_t i = indexAt(clipTop); i < blocks.size() && tops_[i] < clipBottom; ++i) {
    if (made(i) && blocks[i]->visible()) ctx.drawChild(*blocks[i]);
  }
}

tk::Widget* DocumentColumn::hitTest(tk::Point local) {
  if (!visible() || !tk::Rect{{}, size()}.contains(local)) return nullptr;
  auto blocks = children();
  std::size_t i = indexAt(local.y);
  if (i < blocks.size() && i < tops_.size() && tops_[i] <= local.y && made(i)) {
    tk::Widget& block = *blocks[i];
    if (tk::Widget* hit = block.hitTest(local - block.position())) return hit;
  }
  return this;
}

}  // namespace pyx::gui
