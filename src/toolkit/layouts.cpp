/*
 * Measures and places a container's visible children by six rules: box, border, stack, grid,
 * padded and grid-wrap. Each rule gives a minimum size, a height for a given width and the actual
 * placement, and the three have to count the same gaps and insets, or the children will not fit
 * the room that was asked for. Nothing is remembered between calls except the settings a rule was
 * built with, so sizes are measured afresh each time. The factories at the end pair a rule with
 * its children in a Container.
 */
#include "toolkit/layouts.h"

#include <algorithm>
#include <cmath>

namespace pyx::toolkit {

namespace {

// The gap comes from the first child's theme, as a layout has no theme of its own; without
// children it is 0.
float paddingOf(Children children) {
  return children.empty() ? 0 : children.front()->themeSize("padding");
}

// Padding goes between neighbours unless one of them is a spacer: spacers absorb the room.
bool gapBefore(Children children, std::size_t i) {
  return i > 0 && !children[i - 1]->expands() && !children[i]->expands();
}

// Starts at 1 because the first child has no gap before it. Fixed, fixed, spacer, fixed has one
// gap, between the first two.
std::size_t gapCount(Children children) {
  std::size_t n = 0;
  for (std::size_t i = 1; i < children.size(); ++i) n += gapBefore(children, i) ? 1 : 0;
  return n;
}

std::size_t spacerCount(Children children) {
  return static_cast<std::size_t>(
      std::count_if(children.begin(), children.end(), [](Widget* w) { return w->expands(); }));
}

}  // namespace

// ---- box -----------------------------------------------------------------------------------

Size BoxLayout::minSize(Children children) {
  // Spacers count with their own minimum size here, although layout() gives them only a share of
  // what is left.
  float pad = paddingOf(children) * static_cast<float>(gapCount(children));
  Size out;
  for (Widget* child : children) {
    Size m = child->minSize();
    if (orientation_ == Orientation::Vertical) {
      out.width = std::max(out.width, m.width);
      out.height += m.height;
    } else {
      out.width += m.width;
      out.height = std::max(out.height, m.height);
    }
  }
  (orientation_ == Orientation::Vertical ? out.height : out.width) += pad;
  return out;
}

float BoxLayout::heightForWidth(Children children, float width) {
  if (orientation_ == Orientation::Horizontal) {
    float h = 0;
    // The given width is not used: a row keeps its fixed children at their minimum width, so that
    // is the width their height is asked for.
    for (Widget* child : children) h = std::max(h, child->heightForWidth(child->minSize().width));
    return h;
  }
  float h = paddingOf(children) * static_cast<float>(gapCount(children));
  for (Widget* child : children) h += child->heightForWidth(width);
  return h;
}

// Two passes: the first sums the fixed children and gaps, the second places everything, spacers
// sharing the rest equally. In a row 100 wide with padding 4, children of 20 and 30 and then a
// spacer use 54, so the spacer gets 46 and they start at 0, 24 and 54. Across the box, children
// get its full size.
void BoxLayout::layout(Children children, Size size) {
  float pad = paddingOf(children);
  bool vertical = orientation_ == Orientation::Vertical;
  std::vector<float> lengths(children.size());
  float used = pad * static_cast<float>(gapCount(children));
  for (std::size_t i = 0; i < children.size(); ++i) {
    Widget* child = children[i];
    // Its length stays 0 here, so it does not count as used room.
    if (child->expands()) continue;
    lengths[i] = vertical ? child->heightForWidth(size.width) : child->minSize().width;
    used += lengths[i];
  }
  std::size_t spacers = spacerCount(children);
  float total = vertical ? size.height : size.width;
  // Without spacers the rest stays empty at the end; when the room is too small spacers shrink to
  // 0 and fixed children run past the edge.
  float share = spacers > 0 ? std::max(0.0f, total - used) / static_cast<float>(spacers) : 0;
  float at = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Widget* child = children[i];
    if (gapBefore(children, i)) at += pad;
    float length = child->expands() ? share : lengths[i];
    if (vertical) {
      child->move({0, at});
      child->resize({size.width, length});
    } else {
      child->move({at, 0});
      child->resize({length, size.height});
    }
    at += length;
  }
}

// ---- border --------------------------------------------------------------------------------

struct BorderLayout::Regions {
  Widget* top = nullptr;
  Widget* bottom = nullptr;
  Widget* left = nullptr;
  Widget* right = nullptr;
  std::vector<Widget*> centre;
  float pad = 0;

  // A gap exists only together with its edge, so a hidden or absent edge leaves no empty strip.
  float topGap() const { return top ? pad : 0; }
  float bottomGap() const { return bottom ? pad : 0; }
  float leftGap() const { return left ? pad : 0; }
  float rightGap() const { return right ? pad : 0; }
  float leftWidth() const { return left ? left->minSize().width : 0; }
  float rightWidth() const { return right ? right->minSize().width : 0; }
};

BorderLayout::Regions BorderLayout::regions(Children children) const {
  Regions r;
  r.pad = paddingOf(children);
  for (Widget* child : children) {
    // Edges are recognised by the pointers given at construction. Hidden edges are not among the
    // children and so stay null here; a child that matches none of the four belongs to the centre.
    if (child == top_) {
      r.top = child;
    } else if (child == bottom_) {
      r.bottom = child;
    } else if (child == left_) {
      r.left = child;
    } else if (child == right_) {
      r.right = child;
    } else {
      r.centre.push_back(child);
    }
  }
  return r;
}

Size BorderLayout::minSize(Children children) {
  Regions r = regions(children);
  Size centre;
  for (Widget* c : r.centre) centre = maxSize(centre, c->minSize());
  Size left = r.left ? r.left->minSize() : Size{};
  Size right = r.right ? r.right->minSize() : Size{};
  Size top = r.top ? r.top->minSize() : Size{};
  Size bottom = r.bottom ? r.bottom->minSize() : Size{};
  // Centre children overlap, so only the largest counts; the side gaps are added even when there
  // is no centre.
  float middleWidth = left.width + r.leftGap() + centre.width + r.rightGap() + right.width;
  float middleHeight = std::max({left.height, right.height, centre.height});
  return {std::max({top.width, bottom.width, middleWidth}),
          top.height + r.topGap() + middleHeight + r.bottomGap() + bottom.height};
}

float BorderLayout::heightForWidth(Children children, float width) {
  Regions r = regions(children);
  float centreWidth =
      std::max(0.0f, width - r.leftWidth() - r.leftGap() - r.rightGap() - r.rightWidth());
  // The sides get their minimum width, so their minimum height is used; only the centre is asked
  // again for the width it would have.
  float middle =
      std::max(r.left ? r.left->minSize().height : 0, r.right ? r.right->minSize().height : 0);
  for (Widget* c : r.centre) middle = std::max(middle, c->heightForWidth(centreWidth));
  float top = r.top ? r.top->heightForWidth(width) : 0;
  float bottom = r.bottom ? r.bottom->heightForWidth(width) : 0;
  return top + r.topGap() + middle + r.bottomGap() + bottom;
}

// The order matters: top and bottom take the full width first, left and right fill the height
// between them, and the centre gets what remains. At 200x100 with padding 4, a top 20 high and a
// left 50 wide leave the centre at 54, 24 with a size of 146x76.
void BorderLayout::layout(Children children, Size size) {
  Regions r = regions(children);
  float top = 0;
  float bottom = size.height;
  if (r.top) {
    float h = r.top->heightForWidth(size.width);
    r.top->move({0, 0});
    r.top->resize({size.width, h});
    top = h + r.pad;
  }
  if (r.bottom) {
    float h = r.bottom->heightForWidth(size.width);
    r.bottom->move({0, size.height - h});
    r.bottom->resize({size.width, h});
    bottom = size.height - h - r.pad;
  }
  // When top and bottom need more than the height, the middle becomes 0 high instead of negative.
  float middle = std::max(0.0f, bottom - top);
  float left = 0;
  float right = size.width;
  if (r.left) {
    float w = r.leftWidth();
    r.left->move({0, top});
    r.left->resize({w, middle});
    left = w + r.pad;
  }
  if (r.right) {
    float w = r.rightWidth();
    r.right->move({size.width - w, top});
    r.right->resize({w, middle});
    right = size.width - w - r.pad;
  }
  for (Widget* c : r.centre) {
    c->move({left, top});
    c->resize({std::max(0.0f, right - left), middle});
  }
}

// ---- stack ---------------------------------------------------------------------------------

Size StackLayout::minSize(Children children) {
  Size out;
  // Children lie on top of each other, so the widest and the tallest may be different ones.
  for (Widget* child : children) out = maxSize(out, child->minSize());
  return out;
}

float StackLayout::heightForWidth(Children children, float width) {
  float h = 0;
  for (Widget* child : children) h = std::max(h, child->heightForWidth(width));
  return h;
}

void StackLayout::layout(Children children, Size size) {
  for (Widget* child : children) {
    child->move({0, 0});
    child->resize(size);
  }
}

// ---- grid ----------------------------------------------------------------------------------

namespace {

struct GridShape {
  std::size_t columns;
  std::size_t rows;
  float pad;
  Size cellMin;
};

GridShape gridShape(Children children, int columns) {
  GridShape g{static_cast<std::size_t>(columns), 0, paddingOf(children), {}};
  // Rounds up so that a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 =
  // 3 rows. The division needs at least one column.
  g.rows = (children.size() + g.columns - 1) / g.columns;
  for (Widget* child : children) g.cellMin = maxSize(g.cellMin, child->minSize());
  return g;
}

// The padding between `count` cells in a line, one less than there are cells; 0 for none or one.
float spread(std::size_t count, float pad) {
  return count > 1 ? pad * static_cast<float>(count - 1) : 0;
}

}  // namespace

Size GridLayout::minSize(Children children) {
  GridShape g = gridShape(children, columns_);
  if (g.rows == 0) return {};
  return {g.cellMin.width * static_cast<float>(g.columns) + spread(g.columns, g.pad),
          g.cellMin.height * static_cast<float>(g.rows) + spread(g.rows, g.pad)};
}

float GridLayout::heightForWidth(Children children, float width) {
  GridShape g = gridShape(children, columns_);
  if (g.rows == 0) return 0;
  // Heights are asked for a cell no narrower than the minimum cell, even when the width given is
  // too small for that.
  float cellWidth =
      std::max(g.cellMin.width, (width - spread(g.columns, g.pad)) / static_cast<float>(g.columns));
  float cellHeight = g.cellMin.height;
  for (Widget* child : children)
    cellHeight = std::max(cellHeight, child->heightForWidth(cellWidth));
  return cellHeight * static_cast<float>(g.rows) + spread(g.rows, g.pad);
}

// All cells are the same size. At 320 wide with 3 columns and padding 10, each is (320 - 20) / 3 =
// 100 wide and the second column starts at 110.
void GridLayout::layout(Children children, Size size) {
  GridShape g = gridShape(children, columns_);
  if (g.rows == 0) return;
  float cellWidth =
      std::max(0.0f, (size.width - spread(g.columns, g.pad)) / static_cast<float>(g.columns));
  float cellHeight = g.cellMin.height;
  for (Widget* child : children)
    cellHeight = std::max(cellHeight, child->heightForWidth(cellWidth));
  // Rows stretch to fill spare height but never shrink below the tallest child; in a low container
  // they run past the bottom.
  cellHeight =
      std::max(cellHeight, (size.height - spread(g.rows, g.pad)) / static_cast<float>(g.rows));
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto col = static_cast<float>(i % g.columns);
    // Divided as integers before the conversion to float, so every child of a row gets the same
    // whole row number.
    const std::size_t rowIndex = i / g.columns;
    auto row = static_cast<float>(rowIndex);
    children[i]->move({col * (cellWidth + g.pad), row * (cellHeight + g.pad)});
    children[i]->resize({cellWidth, cellHeight});
  }
}

// ---- padded --------------------------------------------------------------------------------

Size PaddedLayout::minSize(Children children) {
  Size inner;
  for (Widget* child : children) inner = maxSize(inner, child->minSize());
  return {inner.width + insets_.left + insets_.right, inner.height + insets_.top + insets_.bottom};
}

float PaddedLayout::heightForWidth(Children children, float width) {
  float inner = 0;
  // Wrapping children must be measured at the width inside the insets: 100 with insets of 8 and 12
  // leaves 80.
  float innerWidth = std::max(0.0f, width - insets_.left - insets_.right);
  for (Widget* child : children) inner = std::max(inner, child->heightForWidth(innerWidth));
  return inner + insets_.top + insets_.bottom;
}

void PaddedLayout::layout(Children children, Size size) {
  // All children share this one area and overlap. Insets larger than the container leave it empty,
  // not negative.
  Size inner{std::max(0.0f, size.width - insets_.left - insets_.right),
             std::max(0.0f, size.height - insets_.top - insets_.bottom)};
  for (Widget* child : children) {
    child->move({insets_.left, insets_.top});
    child->resize(inner);
  }
}

// ---- grid-wrap -----------------------------------------------------------------------------

namespace {

// n cells need n * cell + (n - 1) * pad, which solves to this quotient rounded down. At 320 wide,
// cells of 100 with padding 10 give 330 / 110 = 3; at 319 only 2 fit.
std::size_t cellsPerRow(float width, float cell, float pad) {
  // Guards the division when cell and padding are both 0.
  if (cell + pad <= 0) return 1;
  auto n = static_cast<std::size_t>(std::floor((width + pad) / (cell + pad)));
  // At least one, so a narrow container still gets a column, and callers can divide by the result.
  return std::max<std::size_t>(1, n);
}

}  // namespace

Size GridWrapLayout::minSize(Children children) {
  // One cell is enough because the rest wraps below; the full height is known only from
  // heightForWidth().
  return children.empty() ? Size{} : cell_;
}

float GridWrapLayout::heightForWidth(Children children, float width) {
  if (children.empty()) return 0;
  float pad = paddingOf(children);
  std::size_t perRow = cellsPerRow(width, cell_.width, pad);
  std::size_t rows = (children.size() + perRow - 1) / perRow;
  return cell_.height * static_cast<float>(rows) + spread(rows, pad);
}

// Cells keep their fixed size: width left over stays at the right, and the container's height
// plays no part.
void GridWrapLayout::layout(Children children, Size size) {
  float pad = paddingOf(children);
  std::size_t perRow = cellsPerRow(size.width, cell_.width, pad);
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto col = static_cast<float>(i % perRow);
    const std::size_t rowIndex = i / perRow;
    auto row = static_cast<float>(rowIndex);
    children[i]->move({col * (cell_.width + pad), row * (cell_.height + pad)});
    children[i]->resize(cell_);
  }
}

// ---- factories -----------------------------------------------------------------------------

std::unique_ptr<Container> vbox(WidgetList children) {
  return std::make_unique<Container>(std::make_unique<BoxLayout>(Orientation::Vertical),
                                     std::move(children));
}

std::unique_ptr<Container> hbox(WidgetList children) {
  return std::make_unique<Container>(std::make_unique<BoxLayout>(Orientation::Horizontal),
                                     std::move(children));
}

std::unique_ptr<Container> border(std::unique_ptr<Widget> top, std::unique_ptr<Widget> bottom,
                                  std::unique_ptr<Widget> left, std::unique_ptr<Widget> right,
                                  WidgetList centre) {
  // Has to come before the moves below, which leave the four pointers null. The widgets keep their
  // addresses, so the layout can still recognise them as children.
  auto layout = std::make_unique<BorderLayout>(top.get(), bottom.get(), left.get(), right.get());
  WidgetList all;
  for (auto* edge : {&top, &bottom, &left, &right}) {
    // Null edges are left out, so the container holds no null child; the same goes for the centre.
    if (*edge) all.push_back(std::move(*edge));
  }
  for (auto& c : centre) {
    if (c) all.push_back(std::move(c));
  }
  return std::make_unique<Container>(std::move(layout), std::move(all));
}

std::unique_ptr<Container> stack(WidgetList children) {
  return std::make_unique<Container>(std::make_unique<StackLayout>(), std::move(children));
}

std::unique_ptr<Container> grid(int columns, WidgetList children) {
  return std::make_unique<Container>(std::make_unique<GridLayout>(columns), std::move(children));
}

std::unique_ptr<Container> padded(Insets insets, std::unique_ptr<Widget> child) {
  return std::make_unique<Container>(std::make_unique<PaddedLayout>(insets),
                                     widgets(std::move(child)));
}

std::unique_ptr<Container> gridWrap(Size cell, WidgetList children) {
  return std::make_unique<Container>(std::make_unique<GridWrapLayout>(cell), std::move(children));
}

}  // namespace pyx::toolkit
