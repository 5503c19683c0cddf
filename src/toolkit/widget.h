// The base of every widget. A widget has a minimum size, a position and a size that its
// parent's layout gives it, lays out its children in layout(), draws in draw(), and owns its
// children through std::unique_ptr with a plain pointer back to its parent.
//
// A frame goes through the tree in phases: layout() places children (resize() calls it when the
// size changed or a layout is pending), prepareView() makes what came into view (widgets of
// blocks made on demand, pictures loaded, code highlighted), and draw() draws, changing
// nothing. Making things marks the tree for layout again, and the window repeats the first two
// phases until nothing is pending before it draws.
//
// Caching: minSize() and heightForWidth() are measured once and kept until refresh() (or a
// theme or font change) invalidates them. refresh() re-measures this widget, invalidates what
// contains it and makes the next frame lay out and draw again; it is the call to make after
// changing anything a widget shows. All of this happens on the UI thread; other threads post
// work to it (context.h).
//
// Width-dependent heights: a widget whose height depends on its width (wrapped text, and
// containers of such) answers heightForWidth(width). minSize().height of such a widget is its
// height at its current width, or unwrapped while it has no width yet; layouts that know the
// width they will give a child should ask heightForWidth() instead.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace pyx::toolkit {

class DrawContext;
class PopupHost;

class Widget {
 public:
  Widget();
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  Widget* parent() const { return parent_; }
  std::span<const std::unique_ptr<Widget>> children() const { return children_; }

  Point position() const { return position_; }
  Size size() const { return size_; }
  Point absolutePosition() const;
  void move(Point position);
  // Lays the widget out again when its size changes or a layout is pending.
  void resize(Size size);

  Size minSize();
  // A floor under the measured minimum size (the scroll area's 360 x 260, an image's 240 x 160).
  void setMinSize(Size floor);
  float heightForWidth(float width);

  bool visible() const { return visible_; }
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  void setVisible(bool visible);

  // Re-measure and redraw. Widgets that do work when refreshed override it and call this.
  virtual void refresh();
  // Lay out again at the next frame without re-measuring (a scroll offset changed).
  void requestLayout();

  // Places the children inside size(). Called by resize(); call it directly only to lay out
  // a tree without a window.
  virtual void layout() {}
  // Makes what the part `visible` (in this widget's coordinates) of the widget shows and did
  // not have yet. The default goes on to the children in view.
  virtual void prepareView(const Rect& visible);
  virtual void draw(DrawContext& ctx) const;
  // Whether this widget, or something inside it, waits to be laid out.
  bool layoutPending() const { return layoutPending_; }

  // Where pop-up menus and dialogs open: the host given to the root of the tree (a window's
  // content has its window), or null.
  PopupHost* popupHost() const;
  void setPopupHost(PopupHost* host) { popupHost_ = host; }

  // True for widgets that take the spare room of a box (spacers).
  virtual bool expands() const { return false; }

  // The theme of this place in the tree: the nearest theme override above, else the
  // application's theme; the variant is always the application's.
  const Theme& theme() const;
  Variant variant() const;
  Color color(std::string_view role) const;
  float themeSize(std::string_view name) const;
  // A theme override answers its own theme here.
  virtual const Theme* ownTheme() const { return nullptr; }

  // The deepest visible widget under a point given in this widget's coordinates, or null.
  virtual Widget* hitTest(Point local);

  // Mouse input, in absolute coordinates. A press goes to the deepest widget under the mouse
  // and bubbles up to its parents until one returns true; that widget then receives the drags
  // and the release. Wheel events bubble the same way.
  virtual bool mouseDown(const MouseEvent&) { return false; }
  virtual void mouseDrag(const MouseEvent&) {}
  virtual void mouseUp(const MouseEvent&) {}
  virtual bool scrolled(const ScrollEvent&) { return false; }
  // Whether the mouse over this widget shows a pointing hand.
  virtual bool clickable(Point /*local*/) const { return false; }

  // The index of the first child whose bottom edge lies below `top` (in this widget's
  // coordinates), found by binary search when the children lie in vertical order.
  std::size_t firstChildBelow(float top) const;

 protected:
  virtual Size measureMinSize() { return {}; }
  virtual float measureHeightForWidth(float /*width*/) { return minSize().height; }
  // Drops what this widget cached about its content (wrapped lines); called by refresh() and
  // when fonts or the theme change.
  virtual void invalidate() {}
  // Whether drawing and hit-testing find children from their positions, which then are
  // checked for vertical order after every layout. A widget that finds its children from
  // records of its own (a long column of blocks) answers false and saves that pass.
  virtual bool findsChildrenByPosition() const { return true; }

  Widget& addChild(std::unique_ptr<Widget> child);
  Widget& insertChild(std::size_t index, std::unique_ptr<Widget> child);
  std::unique_ptr<Widget> removeChild(const Widget& child);
  void clearChildren();
  // Every child replaced at once, measured again once (a column of thousands of blocks).
  void replaceChildren(std::vector<std::unique_ptr<Widget>> children);
  void drawChildren(DrawContext& ctx) const;
  // The range of children that may lie across a band from `top` to `bottom`.
  std::pair<std::size_t, std::size_t> childrenAcross(float top, float bottom) const;
  // Measures this widget's minimum size again next time, without touching its parents.
  void invalidateMinSize() { minValid_ = false; }
  // Makes the widgets above measure and lay out again at the next frame (a wrapped text found
  // it needs another height at the width it was given).
  void remeasureParents();
  // Drops the caches when fonts or the theme changed since they were made; widgets with caches
  // of their own call it before using them.
  void syncCaches();

 private:
  // Marks this widget and everything above it for measuring and layout.
  void markChanged();
  void updateVerticalOrder();

  Widget* parent_ = nullptr;
  PopupHost* popupHost_ = nullptr;
  std::vector<std::unique_ptr<Widget>> children_;
  Point position_;
  Size size_;
  Size minFloor_;
  Size cachedMin_;
  float hfwWidth_ = -1;
  float hfwHeight_ = 0;
  std::uint64_t generation_ = 0;  // of the font and theme state the caches were made with
  std::uint64_t layoutGeneration_ = 0;
  bool visible_ = true;
  bool minValid_ = false;
  bool hfwValid_ = false;
  bool layoutPending_ = true;
  bool verticalOrder_ = false;
};

}  // namespace pyx::toolkit
