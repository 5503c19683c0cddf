// The built-in layouts and short ways to make containers with them.
//
// - Box (vertical or horizontal): children one after another with the theme's "padding"
//   between visible children; each takes its minimum length along the box and the full
//   breadth across it, and expanding children (spacers) share the room left over.
// - Border: top and bottom children span the width at their minimum height, left and right
//   ones take their minimum width and the height between, and every other child fills the
//   centre; the theme's padding separates the regions that are present.
// - Stack: every child fills the container.
// - Grid: a fixed number of columns of equal cells, each at least the largest minimum width
//   and height among the children, sharing any extra room; theme padding between cells.
// - Padded: every child inset by fixed amounts (top, bottom, left, right).
// - GridWrap: cells of one fixed size, left to right, wrapping into rows; padding between.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/container.h"
#include "toolkit/layout.h"

namespace pyx::toolkit {

enum class Orientation : unsigned char { Vertical, Horizontal };

class BoxLayout final : public Layout {
 public:
  explicit BoxLayout(Orientation orientation) : orientation_(orientation) {}
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;

 private:
  Orientation orientation_;
};

class BorderLayout final : public Layout {
 public:
  BorderLayout(const Widget* top, const Widget* bottom, const Widget* left, const Widget* right)
      : top_(top), bottom_(bottom), left_(left), right_(right) {}
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;

 private:
  struct Regions;
  Regions regions(Children children) const;

  const Widget* top_;
  const Widget* bottom_;
  const Widget* left_;
  const Widget* right_;
};

class StackLayout final : public Layout {
 public:
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;
};

class GridLayout final : public Layout {
 public:
  explicit GridLayout(int columns) : columns_(columns < 1 ? 1 : columns) {}
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;

 private:
  int columns_;
};

struct Insets {
  float top = 0;
  float bottom = 0;
  float left = 0;
  float right = 0;
};

class PaddedLayout final : public Layout {
 public:
  explicit PaddedLayout(Insets insets) : insets_(insets) {}
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;

 private:
  Insets insets_;
};

class GridWrapLayout final : public Layout {
 public:
  explicit GridWrapLayout(Size cell) : cell_(cell) {}
  Size minSize(Children children) override;
  void layout(Children children, Size size) override;
  float heightForWidth(Children children, float width) override;

 private:
  Size cell_;
};

using WidgetList = std::vector<std::unique_ptr<Widget>>;

std::unique_ptr<Container> vbox(WidgetList children = {});
std::unique_ptr<Container> hbox(WidgetList children = {});
// Any of the four edges may be null; `centre` fills the rest.
std::unique_ptr<Container> border(std::unique_ptr<Widget> top, std::unique_ptr<Widget> bottom,
                                  std::unique_ptr<Widget> left, std::unique_ptr<Widget> right,
                                  WidgetList centre = {});
std::unique_ptr<Container> stack(WidgetList children);
std::unique_ptr<Container> grid(int columns, WidgetList children = {});
std::unique_ptr<Container> padded(Insets insets, std::unique_ptr<Widget> child);
std::unique_ptr<Container> gridWrap(Size cell, WidgetList children = {});

// Builds a WidgetList from unique_ptrs of any widget type: widgets(a(), b(), c()).
template <class... W>
WidgetList widgets(std::unique_ptr<W>... items) {
  WidgetList list;
  list.reserve(sizeof...(items));
  (list.push_back(std::move(items)), ...);
  return list;
}

}  // namespace pyx::toolkit
