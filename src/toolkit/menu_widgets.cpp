/*
 * Builds a pop-up menu as one container whose layout stacks a widget for each item, in order. The
 * column asks its children for their minimum sizes, takes the widest as its width, and later gives
 * each child the full width, so that the whole row reacts to the mouse. A click ends in the
 * entry's mouseUp(), which calls the caller's function with the item's index; the item's own
 * action is not run here.
 */
#include "toolkit/menu_widgets.h"

#include <algorithm>
#include <cmath>

#include "toolkit/container.h"
#include "toolkit/draw_context.h"
#include "toolkit/label.h"

namespace pyx::toolkit::detail {

namespace {

// Entries touch: no padding between them, each as wide as the widest.
class MenuColumn final : public Layout {
 public:
  Size minSize(Children children) override {
    Size out;
    for (Widget* c : children) {
      Size m = c->minSize();
      out.width = std::max(out.width, m.width);
      out.height += m.height;
    }
    // Half the padding goes above the first entry and half below the last. The layout reads the
    // theme through a child, so an empty menu has none.
    float pad = children.empty() ? 0 : children.front()->themeSize("padding") / 2;
    return {out.width, out.height + 2 * pad};
  }
  void layout(Children children, Size size) override {
    // The same half padding as in minSize(); the two must agree or the last entry would not fit.
    float y = children.empty() ? 0 : children.front()->themeSize("padding") / 2;
    for (Widget* c : children) {
      float h = c->minSize().height;
      c->move({0, y});
      c->resize({size.width, h});
      y += h;
    }
  }
};

class MenuEntry final : public Widget {
 public:
  MenuEntry(const std::string& text, bool checked, std::function<void()> chosen)
      : chosen_(std::move(chosen)), checked_(checked) {
    addChild(std::make_unique<Label>(text));
  }

  bool checked() const { return checked_; }

  // Answers with the entry itself, never its label, so presses on the text reach the handlers
  // below.
  Widget* hitTest(Point local) override {
    return visible() && Rect{{}, size()}.contains(local) ? this : nullptr;
  }
  bool mouseDown(const MouseEvent&) override { return true; }
  void mouseUp(const MouseEvent& event) override {
    // The choice is made on release, and only if the pointer is still over the entry. The event's
    // position is made local first.
    if (Rect{{}, size()}.contains(event.position - absolutePosition()) && chosen_) chosen_();
  }
  bool clickable(Point) const override { return true; }

  void layout() override {
    Widget& label = *children().front();
    float pad = themeSize("innerPadding");
    Size m = label.minSize();
    label.move({pad, (size().height - m.height) / 2});
    label.resize({std::max(0.0f, size().width - 2 * pad), m.height});
  }
  void draw(DrawContext& ctx) const override {
    Rect r{{}, size()};
    if (ctx.hovered(r)) ctx.fillRect(r.inset(2, 0), ctx.color("hover"), 3);
    if (checked_) {
      // A tick in the room kept on the right, drawn so that no font needs the character.
      Color tick = ctx.color("primary");
      float x = size().width - themeSize("innerPadding") - kTickRoom;
      float y = size().height / 2;
      ctx.line({x + 1, y}, {x + 4.5f, y + 3.5f}, tick, 2);
      ctx.line({x + 4.5f, y + 3.5f}, {x + 11, y - 4}, tick, 2);
    }
    drawChildren(ctx);
  }

 protected:
  Size measureMinSize() override {
    Size m = children().front()->minSize();
    float pad = themeSize("innerPadding");
    // Room for the tick is kept whether or not the entry is checked, so labels and widths don't
    // depend on it. With an inner padding of 8, a label 64 wide needs 100: it ends at 72 and the
    // tick's room starts at 80, leaving the gap of 8.
    return {m.width + 2 * pad + 8 + kTickRoom, m.height + pad};
  }

 private:
  static constexpr float kTickRoom = 12;

  std::function<void()> chosen_;
  bool checked_ = false;
};

class MenuSeparator final : public Widget {
 public:
  void draw(DrawContext& ctx) const override {
    // Rounded down so that the line starts on a whole unit.
    float y = std::floor(size().height / 2);
    ctx.fillRect({{0, y}, {size().width, 1}}, ctx.color("separator"));
  }

 protected:
  // No width of its own: the entries alone decide how wide the column is.
  Size measureMinSize() override { return {0, themeSize("padding") + 1}; }
};

}  // namespace

std::unique_ptr<Widget> menuWidget(const std::vector<MenuItem>& items,
                                   const std::function<void(std::size_t)>& chosen) {
  std::vector<std::unique_ptr<Widget>> entries;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].separator) {
      entries.push_back(std::make_unique<MenuSeparator>());
    } else {
      // Separators count in the index: in a menu of entry, separator, entry, the last reports 2.
      // Each entry holds its own copy of the function.
      entries.push_back(std::make_unique<MenuEntry>(items[i].label, items[i].checked,
                                                    [chosen, i] { chosen(i); }));
    }
  }
  return std::make_unique<Container>(std::make_unique<MenuColumn>(), std::move(entries));
}

}  // namespace pyx::toolkit::detail
