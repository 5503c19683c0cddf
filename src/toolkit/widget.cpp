/*
 * The base of the widget tree: ownership of children, cached measurements, layout, drawing and
 * hit-testing. A change clears the caches of the widget and its ancestors and marks them for
 * layout; the next minSize(), heightForWidth() or resize() does the work. A change that concerns
 * every widget instead moves the context's generation, which each widget notices in syncCaches()
 * when next used. After layout, resize() may record that the children lie in vertical order, which
 * lets drawing, view preparation and hit-testing skip those out of range.
 */
#include "toolkit/widget.h"

#include <algorithm>

#include "toolkit/context.h"
#include "toolkit/draw_context.h"
#include "toolkit/settings.h"

namespace pyx::toolkit {

Widget::Widget() = default;

Widget::~Widget() {
  // Derived parts are already gone here, while the children still exist, so a parent is reported
  // before its children.
  context().widgetDestroyed(this);
}

Point Widget::absolutePosition() const {
  Point p;
  // Positions are relative to the parent, so a child at 5 in a parent at 10 under a root at 0 lies
  // at 15.
  for (const Widget* w = this; w; w = w->parent_) p = p + w->position_;
  return p;
}

void Widget::move(Point position) {
  if (position == position_) return;
  position_ = position;
  context().requestRedraw();
}

void Widget::resize(Size size) {
  syncCaches();
  bool changed = size != size_;
  size_ = size;
  // The same size is not enough to skip layout: a descendant may have changed, or the generation
  // moved. The generation of the last layout is kept apart from generation_, because measuring may
  // already have brought that one up to date without laying anything out.
  if (!changed && !layoutPending_ && layoutGeneration_ == context().generation()) return;
  // Cleared before layout(), so that a request made while it runs stays pending instead of being
  // lost.
  layoutPending_ = false;
  layoutGeneration_ = context().generation();
  layout();
  // Has to follow layout(), which gives the children the positions and sizes that are compared.
  if (findsChildrenByPosition()) updateVerticalOrder();
  context().requestRedraw();
}

Size Widget::minSize() {
  syncCaches();
  if (!minValid_) {
    cachedMin_ = maxSize(measureMinSize(), minFloor_);
    minValid_ = true;
  }
  return cachedMin_;
}

void Widget::setMinSize(Size floor) {
  minFloor_ = floor;
  markChanged();
}

float Widget::heightForWidth(float width) {
  syncCaches();
  // Only the last width is remembered: asking for 200, 300 and 200 again measures three times.
  if (!hfwValid_ || hfwWidth_ != width) {
    hfwHeight_ = std::max(measureHeightForWidth(width), minFloor_.height);
    hfwWidth_ = width;
    hfwValid_ = true;
  }
  return hfwHeight_;
}

void Widget::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // The parent is what changes, since it may give a hidden child no room; the widget's own
  // measurements stay valid.
  if (parent_) parent_->markChanged();
  context().requestRedraw();
}

void Widget::refresh() {
  invalidate();
  markChanged();
}

void Widget::markChanged() {
  minValid_ = false;
  hfwValid_ = false;
  layoutPending_ = true;
  remeasureParents();
}

// Ancestors lose their measurements and must lay out again, but their invalidate() is not called,
// as their own content is unchanged. Without the pending flag, resize() would stop at the first
// ancestor whose size stayed the same and never reach the changed widget.
void Widget::remeasureParents() {
  for (Widget* p = parent_; p; p = p->parent_) {
    p->minValid_ = false;
    p->hfwValid_ = false;
    p->layoutPending_ = true;
  }
  context().requestRedraw();
}

// For changes that move things without altering what they measure: cached sizes are kept, unlike
// in markChanged().
void Widget::requestLayout() {
  for (Widget* w = this; w; w = w->parent_) w->layoutPending_ = true;
  context().requestRedraw();
}

void Widget::syncCaches() {
  std::uint64_t now = context().generation();
  if (generation_ == now) return;
  // Stored before invalidate() is called, so that an override which measures something does not
  // enter here again.
  generation_ = now;
  minValid_ = false;
  hfwValid_ = false;
  invalidate();
}

void Widget::draw(DrawContext& ctx) const {
  drawChildren(ctx);
}

PopupHost* Widget::popupHost() const {
  const Widget* w = this;
  while (w->parent_) w = w->parent_;
  return w->popupHost_;
}

// Returns a half-open range of indices. For children at 0 to 20, 20 to 40 and 40 to 60, the band
// 20 to 40 gives {1, 2}: touching an edge is not enough. Without vertical order the range holds
// all children, so callers must still check each one.
std::pair<std::size_t, std::size_t> Widget::childrenAcross(float top, float bottom) const {
  if (!verticalOrder_) return {0, children_.size()};
  std::size_t first = firstChildBelow(top);
  std::size_t end = first;
  while (end < children_.size() && children_[end]->position_.y < bottom) ++end;
  return {first, end};
}

void Widget::prepareView(const Rect& visible) {
  auto [first, end] = childrenAcross(visible.top(), visible.bottom());
  for (std::size_t i = first; i < end; ++i) {
    Widget& child = *children_[i];
    Rect box{child.position_, child.size_};
    if (!child.visible_ || !box.intersects(visible)) continue;
    Rect inside = box.intersection(visible);
    // The visible part is handed down in the child's own coordinates: for a child at y 100 and 50
    // high, a view from 120 to 200 becomes 20 to 50.
    child.prepareView({inside.origin - child.position_, inside.size});
  }
}

const Theme& Widget::theme() const {
  // Starts at the widget itself, so an override's own look-ups use its theme too.
  for (const Widget* w = this; w; w = w->parent_) {
    if (const Theme* t = w->ownTheme()) return *t;
  }
  return *settings().theme();
}

Variant Widget::variant() const {
  return settings().variant();
}

Color Widget::color(std::string_view role) const {
  return theme().color(role, variant());
}

float Widget::themeSize(std::string_view name) const {
  return theme().size(name);
}

std::size_t Widget::firstChildBelow(float top) const {
  auto below = [top](const std::unique_ptr<Widget>& c) {
    return c->position_.y + c->size_.height > top;
  };
  if (verticalOrder_) {
    // Binary search needs the children's bottoms never to decrease, which verticalOrder_ promises.
    // Both ways return children_.size() when no child reaches below `top`.
    return static_cast<std::size_t>(
        std::partition_point(children_.begin(), children_.end(),
                             [&](const std::unique_ptr<Widget>& c) { return !below(c); }) -
        children_.begin());
  }
  auto it = std::find_if(children_.begin(), children_.end(), below);
  return static_cast<std::size_t>(it - children_.begin());
}

Widget* Widget::hitTest(Point local) {
  // Children are asked only for points inside this widget, so a part of a child that sticks out
  // can't be hit. If no child takes the point, the widget itself is the answer.
  if (!visible_ || !Rect{{}, size_}.contains(local)) return nullptr;
  auto test = [&](Widget& child) { return child.hitTest(local - child.position_); };
  if (verticalOrder_) {
    // The children that may hold the point, then the last of them first: children in
    // vertical order may still overlap (a stack's all do), and the later one lies on top.
    std::size_t first = firstChildBelow(local.y);
    std::size_t end = first;
    while (end < children_.size() && children_[end]->position_.y <= local.y) ++end;
    for (std::size_t i = end; i > first; --i) {
      if (Widget* hit = test(*children_[i - 1])) return hit;
    }
  } else {
    // Backwards, because later children are drawn over earlier ones.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if (Widget* hit = test(**it)) return hit;
    }
  }
  return this;
}

void Widget::drawChildren(DrawContext& ctx) const {
  if (children_.empty()) return;
  // The clip is in the context's coordinates; taking off the origin brings it into this widget's,
  // where the children's positions are.
  float clipTop = ctx.clip().top() - ctx.origin().y;
  float clipBottom = ctx.clip().bottom() - ctx.origin().y;
  auto [first, end] = childrenAcross(clipTop, clipBottom);
  for (std::size_t i = first; i < end; ++i) {
    const Widget& child = *children_[i];
    if (child.visible_) ctx.drawChild(child);
  }
}

// Children lie in vertical order when each starts and ends no higher than the one before; only
// then can drawing and hit-testing find the first one in view by binary search.
void Widget::updateVerticalOrder() {
  // Stays false on every early return, which falls back to looking at all children. One hidden
  // child is enough for that.
  verticalOrder_ = false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const Widget& c = *children_[i];
    if (!c.visible_) return;
    if (i > 0) {
      const Widget& p = *children_[i - 1];
      if (c.position_.y < p.position_.y ||
          c.position_.y + c.size_.height < p.position_.y + p.size_.height) {
        return;
      }
    }
  }
  verticalOrder_ = true;
}

Widget& Widget::addChild(std::unique_ptr<Widget> child) {
  return insertChild(children_.size(), std::move(child));
}

Widget& Widget::insertChild(std::size_t index, std::unique_ptr<Widget> child) {
  Widget& ref = *child;
  ref.parent_ = this;
  // An index past the end appends.
  auto at = children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size()));
  children_.insert(at, std::move(child));
  // Marks the new child and, through parent_, this widget and all above it; the parent must
  // therefore be set first.
  ref.markChanged();
  return ref;
}

// Hands ownership back to the caller, or returns null if the widget is not a direct child. The
// removed widget no longer has a parent, so its later changes don't reach this tree.
std::unique_ptr<Widget> Widget::removeChild(const Widget& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Widget>& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Widget> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  markChanged();
  return out;
}

void Widget::clearChildren() {
  children_.clear();
  markChanged();
}

void Widget::replaceChildren(std::vector<std::unique_ptr<Widget>> children) {
  std::erase(children, nullptr);
  for (auto& child : children) {
    child->parent_ = this;
    // Set directly, because markChanged() on each child would climb all the ancestors every time;
    // the one call below does that once.
    child->minValid_ = false;
    child->hfwValid_ = false;
    child->layoutPending_ = true;
  }
  children_.swap(children);
  markChanged();
  // The old children go here, after this widget no longer holds them.
}

}  // namespace pyx::toolkit
