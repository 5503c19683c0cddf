#include <gtest/gtest.h>

#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/rectangle.h"
#include "toolkit/spacer.h"
#include "toolkit/test_theme.h"

namespace pyx::toolkit {
namespace {

std::unique_ptr<Rectangle> block(float w, float h) {
  auto r = std::make_unique<Rectangle>();
  r->setMinSize({w, h});
  return r;
}

Rect frame(const Widget& w) {
  return {w.position(), w.size()};
}

Widget& child(const Container& c, std::size_t i) {
  return *c.children()[i];
}

class LayoutsTest : public ::testing::Test {
  test::UseTestTheme theme_;  // padding 10
};

TEST_F(LayoutsTest, VerticalBoxPadsBetweenVisibleChildren) {
  auto box = vbox(widgets(block(10, 20), block(30, 5), block(20, 10)));
  EXPECT_EQ(box->minSize(), (Size{30, 55}));
  box->resize({100, 200});
  EXPECT_EQ(frame(child(*box, 0)), (Rect{{0, 0}, {100, 20}}));
  EXPECT_EQ(frame(child(*box, 1)), (Rect{{0, 30}, {100, 5}}));
  EXPECT_EQ(frame(child(*box, 2)), (Rect{{0, 45}, {100, 10}}));

  // A hidden child takes neither room nor padding, and showing it again brings both back.
  child(*box, 1).hide();
  EXPECT_EQ(box->minSize(), (Size{20, 40}));
  box->resize({100, 200});
  EXPECT_EQ(child(*box, 2).position(), (Point{0, 30}));
  child(*box, 1).show();
  EXPECT_EQ(box->minSize(), (Size{30, 55}));
}

TEST_F(LayoutsTest, HorizontalBoxGivesSpareRoomToSpacers) {
  auto one = hbox(widgets(block(10, 5), std::make_unique<Spacer>(), block(20, 8)));
  EXPECT_EQ(one->minSize(), (Size{30, 8}));
  one->resize({100, 40});
  EXPECT_EQ(frame(child(*one, 0)), (Rect{{0, 0}, {10, 40}}));
  EXPECT_EQ(frame(child(*one, 1)), (Rect{{10, 0}, {70, 40}}));
  EXPECT_EQ(frame(child(*one, 2)), (Rect{{80, 0}, {20, 40}}));

  auto two = hbox(widgets(std::make_unique<Spacer>(), block(10, 5), std::make_unique<Spacer>()));
  two->resize({50, 5});
  EXPECT_EQ(frame(child(*two, 1)), (Rect{{20, 0}, {10, 5}}));

  // Without a spacer the spare room stays unused after the last child.
  auto none = hbox(widgets(block(10, 5), block(10, 5)));
  none->resize({100, 5});
  EXPECT_EQ(frame(child(*none, 1)), (Rect{{20, 0}, {10, 5}}));
}

TEST_F(LayoutsTest, BorderPlacesEdgesAroundTheCentre) {
  auto top = block(50, 10);
  auto bottom = block(60, 5);
  auto left = block(20, 30);
  auto right = block(15, 12);
  auto centre = block(40, 25);
  Widget* t = top.get();
  Widget* b = bottom.get();
  Widget* l = left.get();
  Widget* r = right.get();
  Widget* c = centre.get();
  auto box = border(std::move(top), std::move(bottom), std::move(left), std::move(right),
                    widgets(std::move(centre)));
  EXPECT_EQ(box->minSize(), (Size{20 + 10 + 40 + 10 + 15, 10 + 10 + 30 + 10 + 5}));
  box->resize({200, 100});
  EXPECT_EQ(frame(*t), (Rect{{0, 0}, {200, 10}}));
  EXPECT_EQ(frame(*b), (Rect{{0, 95}, {200, 5}}));
  EXPECT_EQ(frame(*l), (Rect{{0, 20}, {20, 65}}));
  EXPECT_EQ(frame(*r), (Rect{{185, 20}, {15, 65}}));
  EXPECT_EQ(frame(*c), (Rect{{30, 20}, {145, 65}}));

  // Missing edges leave no padding behind: the centre fills all that is left.
  auto onlyTop = block(5, 10);
  auto fill = block(5, 5);
  Widget* f = fill.get();
  auto half = border(std::move(onlyTop), nullptr, nullptr, nullptr, widgets(std::move(fill)));
  half->resize({80, 60});
  EXPECT_EQ(frame(*f), (Rect{{0, 20}, {80, 40}}));
}

TEST_F(LayoutsTest, StackAndPaddedBox) {
  auto s = stack(widgets(block(10, 40), block(30, 5)));
  EXPECT_EQ(s->minSize(), (Size{30, 40}));
  s->resize({70, 80});
  EXPECT_EQ(frame(child(*s, 0)), (Rect{{0, 0}, {70, 80}}));
  EXPECT_EQ(frame(child(*s, 1)), (Rect{{0, 0}, {70, 80}}));
  // The last child lies on top and takes the mouse (a button over a panel's background).
  EXPECT_EQ(s->hitTest({5, 5}), &child(*s, 1));

  auto p = padded({1, 2, 3, 4}, block(10, 10));
  EXPECT_EQ(p->minSize(), (Size{17, 13}));
  p->resize({50, 50});
  EXPECT_EQ(frame(child(*p, 0)), (Rect{{3, 1}, {43, 47}}));
}

TEST_F(LayoutsTest, GridCellsAreEqual) {
  auto g = grid(2, widgets(block(10, 5), block(30, 8), block(20, 20)));
  EXPECT_EQ(g->minSize(), (Size{70, 50}));
  g->resize({110, 50});
  EXPECT_EQ(frame(child(*g, 0)), (Rect{{0, 0}, {50, 20}}));
  EXPECT_EQ(frame(child(*g, 1)), (Rect{{60, 0}, {50, 20}}));
  EXPECT_EQ(frame(child(*g, 2)), (Rect{{0, 30}, {50, 20}}));
  // Extra height is shared by the rows too.
  g->resize({110, 90});
  EXPECT_EQ(frame(child(*g, 2)), (Rect{{0, 50}, {50, 40}}));
}

TEST_F(LayoutsTest, GridWrapUsesFixedCells) {
  WidgetList cells;
  for (int i = 0; i < 5; ++i) cells.push_back(block(1, 1));
  auto g = gridWrap({20, 10}, std::move(cells));
  EXPECT_EQ(g->minSize(), (Size{20, 10}));
  EXPECT_EQ(g->heightForWidth(75), 50);  // two cells a row, three rows
  g->resize({75, 50});
  EXPECT_EQ(frame(child(*g, 1)), (Rect{{30, 0}, {20, 10}}));
  EXPECT_EQ(frame(child(*g, 4)), (Rect{{0, 40}, {20, 10}}));
}

// A consumer's own layout: every child at the top-left with a fixed width.
class FixedWidth final : public Layout {
 public:
  explicit FixedWidth(float width) : width_(width) {}
  Size minSize(Children) override { return {width_, 120}; }
  void layout(Children children, Size size) override {
    for (Widget* c : children) {
      c->move({0, 0});
      c->resize({width_, size.height});
    }
  }

 private:
  float width_;
};

TEST_F(LayoutsTest, CustomLayoutsPlugIn) {
  Container side(std::make_unique<FixedWidth>(220), widgets(block(5, 5)));
  EXPECT_EQ(side.minSize(), (Size{220, 120}));
  side.resize({900, 400});
  EXPECT_EQ(frame(child(side, 0)), (Rect{{0, 0}, {220, 400}}));
}

TEST_F(LayoutsTest, WrappedTextAsksForHeightAtItsWidth) {
  auto text = std::make_unique<Label>("aaaa bbbb");  // 45 wide on one line, 13 high
  text->setWrapping(Wrapping::Word);
  Label* label = text.get();
  auto box = vbox(widgets(std::move(text), block(10, 7)));
  EXPECT_EQ(box->heightForWidth(100), 13 + 10 + 7);
  EXPECT_EQ(box->heightForWidth(30), 26 + 10 + 7);
  box->resize({30, 300});
  EXPECT_EQ(label->size(), (Size{30, 26}));
  EXPECT_EQ(label->minSize().height, 26);  // now measured at its width
  EXPECT_EQ(child(*box, 1).position().y, 36);
}

// Lines one under the other at their minimum heights, as the code view stacks its lines.
class TightLines final : public Layout {
 public:
  Size minSize(Children children) override {
    Size out;
    for (Widget* c : children) {
      out.width = std::max(out.width, c->minSize().width);
      out.height += c->minSize().height;
    }
    return out;
  }
  void layout(Children children, Size size) override {
    float y = 0;
    for (Widget* c : children) {
      float h = c->minSize().height;
      c->move({0, y});
      c->resize({size.width, h});
      y += h;
    }
  }
};

TEST_F(LayoutsTest, LayoutsByMinimumHeightCatchUpWithWrapping) {
  auto text = std::make_unique<Label>("aaaa bbbb");
  text->setWrapping(Wrapping::Word);
  Label* label = text.get();
  Container lines(std::make_unique<TightLines>(), widgets(std::move(text), block(10, 7)));
  lines.resize({30, 100});  // before it had a width, the label measured one line
  // The next frame lays the container out again, now that the label knows it needs two.
  lines.resize({30, 100});
  EXPECT_EQ(label->size().height, 26);
  EXPECT_EQ(child(lines, 1).position().y, 26);
}

TEST_F(LayoutsTest, RefreshPropagatesNewSizes) {
  auto text = std::make_unique<Label>("ab");
  Label* label = text.get();
  auto box = vbox(widgets(std::move(text)));
  EXPECT_EQ(box->minSize().width, 10);
  label->setText("abcd");
  EXPECT_EQ(box->minSize().width, 20);
  label->setBold(true);
  label->setSizeName("headingText");
  label->refresh();
  EXPECT_EQ(box->minSize(), (Size{40, 26}));
}

}  // namespace
}  // namespace pyx::toolkit
