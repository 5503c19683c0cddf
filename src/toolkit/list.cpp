/*
 * Shows a long list with a small pool of row widgets. Body claims the height of all rows together,
 * so the Scroll around it covers the full range, while bind() keeps enough Row widgets for the
 * visible rectangle and places them. A row's index decides whether updateRow_ runs again, and
 * refresh() clears the indices to force it. Clicks go from Row through runSoon to List::select().
 */
#include "toolkit/list.h"

#include <algorithm>
#include <cmath>

#include "toolkit/context.h"
#include "toolkit/draw_context.h"
#include "toolkit/scroll.h"

namespace pyx::toolkit {

// One row: the template widget inside, with the selection and hover look around it.
class List::Row final : public Widget {
 public:
  Row(List& list, std::unique_ptr<Widget> content) : list_(list) { addChild(std::move(content)); }

  Widget& content() const { return *children().front(); }
  std::optional<std::size_t> index;

  void layout() override {
    // Mirrors rowSize(): with innerPadding 8 and a template height of 20 the row is 28 high, and
    // the content sits at y 4 with height 20.
    float pad = themeSize("innerPadding");
    content().move({pad, pad / 2});
    content().resize({std::max(0.0f, size().width - 2 * pad), std::max(0.0f, size().height - pad)});
  }

  void draw(DrawContext& ctx) const override {
    Rect r{{}, size()};
    float radius = ctx.themeSize("selectionRadius");
    // The index is tested first because two empty optionals compare equal, which would mark an
    // unbound row when nothing is selected.
    if (index && list_.selected_ == index) {
      ctx.fillRect(r, ctx.color("selection"), radius);
    } else if (ctx.hovered(r)) {
      ctx.fillRect(r, ctx.color("hover"), radius);
    }
    drawChildren(ctx);
  }

  // Rows take clicks as a whole; the template widgets inside are for showing.
  Widget* hitTest(Point local) override {
    return visible() && Rect{{}, size()}.contains(local) ? this : nullptr;
  }
  bool mouseDown(const MouseEvent&) override { return index.has_value(); }
  void mouseUp(const MouseEvent& event) override {
    Point local = event.position - absolutePosition();
    if (!index || !Rect{{}, size()}.contains(local)) return;
    std::size_t i = *index;
    List* list = &list_;
    // The index is copied because the row may be bound to another one before the call runs.
    context().runSoon([list, i] { list->select(i); });
  }
  bool clickable(Point) const override { return true; }

 private:
  List& list_;
};

// The rows in view, inside the list's scroll area; as tall as all rows together.
class List::Body final : public Widget {
 public:
  explicit Body(List& list) : list_(list) {}

  void rebindAll() {
    // bind() then sees each index as changed and calls updateRow_ even for rows that stay in
    // place.
    for (const auto& row : children()) static_cast<Row&>(*row).index.reset();
  }

  void layout() override { bind(); }

 protected:
  Size measureMinSize() override { return {list_.rowSize().width, 0}; }
  float measureHeightForWidth(float) override {
    return list_.rowHeight() * static_cast<float>(list_.length_);
  }
  // The rows in view are made and bound here, as they come into view.
  void prepareView(const Rect& visible) override {
    visible_ = visible;
    bind();
    Widget::prepareView(visible);
  }

 private:
  // Gives the rows in view their indices, making rows as needed and filling those whose
  // index changed.
  void bind() {
    float h = list_.rowHeight();
    if (h <= 0) return;
    auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(visible_.top() / h)));
    // With rows 20 high and a view from 10 to 50, first is 0 and count is 2 + 1, since the view
    // cuts through a row at both ends.
    auto count = static_cast<std::size_t>(std::ceil(visible_.size.height / h)) + 1;
    // After the list shrinks, the old position can lie past the end; the clamp keeps last - first
    // from wrapping below zero.
    first = std::min(first, list_.length_);
    std::size_t last = std::min(list_.length_, first + count);
    // The pool only grows; surplus rows are hidden below and keep their index and content.
    while (children().size() < last - first) {
      addChild(std::make_unique<Row>(list_, list_.createRow_()));
    }
    for (std::size_t k = 0; k < children().size(); ++k) {
      auto& row = static_cast<Row&>(*children()[k]);
      std::size_t i = first + k;
      if (i >= last) {
        row.hide();
        continue;
      }
      row.show();
      // An empty index differs from any number, so new and reset rows are filled here too.
      if (row.index != i) {
        row.index = i;
        list_.updateRow_(i, row.content());
      }
      row.move({0, static_cast<float>(i) * h});
      row.resize({size().width, h});
    }
  }

  List& list_;
  Rect visible_;
};

List::List(LengthFn length, CreateFn createRow, UpdateFn updateRow)
    : lengthFn_(std::move(length)),
      createRow_(std::move(createRow)),
      updateRow_(std::move(updateRow)) {
  length_ = lengthFn_ ? lengthFn_() : 0;
  auto body = std::make_unique<Body>(*this);
  body_ = body.get();
  addChild(std::make_unique<Scroll>(std::move(body)));
}

Scroll& List::scroll() const {
  return static_cast<Scroll&>(*children().front());
}

Size List::rowSize() {
  if (!template_) template_ = createRow_();
  Size m = template_->minSize();
  float pad = themeSize("innerPadding");
  return {m.width + 2 * pad, m.height + pad};
}

float List::rowHeight() {
  return rowSize().height;
}

void List::refresh() {
  length_ = lengthFn_ ? lengthFn_() : 0;
  if (selected_ && *selected_ >= length_) selected_.reset();
  body_->rebindAll();
  template_.reset();
  body_->refresh();
  Widget::refresh();
}

void List::layout() {
  scroll().move({0, 0});
  scroll().resize(size());
}

Size List::measureMinSize() {
  return {rowSize().width, rowHeight()};
}

void List::select(std::size_t index) {
  if (index >= length_) return;
  selected_ = index;
  context().requestRedraw();
  if (onSelected_) {
    // The callback runs from a copy, so it may replace onSelected_ without destroying the function
    // being run.
    SelectFn fn = onSelected_;
    fn(index);
  }
}

void List::unselect(std::size_t index) {
  if (selected_ != index) return;
  selected_.reset();
  context().requestRedraw();
  if (onUnselected_) {
    SelectFn fn = onUnselected_;
    fn(index);
  }
}

void List::unselectAll() {
  if (selected_) unselect(*selected_);
}

// Moves as little as needed: with rows 20 high, a view of 100 and offset 0, index 7 ends at 160,
// so the offset becomes 60.
void List::scrollTo(std::size_t index) {
  float h = rowHeight();
  float top = static_cast<float>(index) * h;
  float view = scroll().size().height;
  float offset = scroll().offset().y;
  if (top < offset) {
    scroll().setOffset({0, top});
  } else if (top + h > offset + view) {
    scroll().setOffset({0, top + h - view});
  }
}

}  // namespace pyx::toolkit
