#include <gtest/gtest.h>

#include "toolkit/layouts.h"
#include "toolkit/list.h"
#include "toolkit/rectangle.h"
#include "toolkit/scroll.h"
#include "toolkit/test_theme.h"

namespace pyx::toolkit {
namespace {

std::unique_ptr<Rectangle> block(float h) {
  auto r = std::make_unique<Rectangle>();
  r->setMinSize({10, h});
  return r;
}

class ScrollTest : public ::testing::Test {
  test::UseTestTheme theme_;  // padding 10
};

TEST_F(ScrollTest, ClampsTheOffsetWhenLaidOut) {
  WidgetList blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(block(50));
  Scroll scroll(vbox(std::move(blocks)));  // 10 x 50 + 9 x 10 = 590 high
  scroll.resize({200, 100});
  EXPECT_EQ(scroll.content().size(), (Size{200, 590}));
  EXPECT_EQ(scroll.maxOffset(), 490);

  scroll.setOffset({0, 5000});
  EXPECT_EQ(scroll.offset().y, 5000);  // until the next layout
  scroll.refresh();
  scroll.resize({200, 100});
  EXPECT_EQ(scroll.offset().y, 490);  // the last screenful
  EXPECT_EQ(scroll.content().position().y, -490);

  scroll.setOffset({0, -20});
  scroll.resize({200, 100});
  EXPECT_EQ(scroll.offset().y, 0);

  // A taller view clamps again: the content no longer reaches past it.
  scroll.setOffset({0, 400});
  scroll.resize({200, 300});
  EXPECT_EQ(scroll.offset().y, 290);
  scroll.resize({200, 1000});
  EXPECT_EQ(scroll.offset().y, 0);
  EXPECT_EQ(scroll.content().size().height, 1000);  // stretched to the view
}

TEST_F(ScrollTest, WheelScrollsWithinTheContent) {
  Scroll scroll(vbox(widgets(block(300))));
  scroll.resize({100, 100});
  EXPECT_TRUE(scroll.scrolled({{}, 0, -1}));
  EXPECT_EQ(scroll.offset().y, Scroll::kWheelStep);
  EXPECT_TRUE(scroll.scrolled({{}, 0, -100}));
  EXPECT_EQ(scroll.offset().y, 200);
  EXPECT_TRUE(scroll.scrolled({{}, 0, 100}));
  EXPECT_EQ(scroll.offset().y, 0);
  // Content that fits leaves the wheel to the scroll area's parents.
  Scroll small(vbox(widgets(block(50))));
  small.resize({100, 100});
  EXPECT_FALSE(small.scrolled({{}, 0, -1}));
}

TEST_F(ScrollTest, TheBarCanBeDragged) {
  Scroll scroll(vbox(widgets(block(300))));
  scroll.resize({100, 100});
  // The thumb is a third of the track (100 x 100 / 300); dragging it over the rest of the
  // track (two thirds) moves over all of the content that is out of view (200).
  Point onThumb{95, 10};
  ASSERT_EQ(scroll.hitTest(onThumb), &scroll);
  ASSERT_TRUE(scroll.mouseDown({onThumb}));
  float travel = 100 - 100.0f * 100 / 300;
  scroll.mouseDrag({{95, 10 + travel / 2}});
  EXPECT_NEAR(scroll.offset().y, 100, 0.01);
  scroll.mouseDrag({{95, 500}});
  EXPECT_EQ(scroll.offset().y, 200);
  scroll.mouseUp({{95, 500}});
  // Outside the bar, the press belongs to the content.
  EXPECT_NE(scroll.hitTest({20, 20}), &scroll);
}

TEST_F(ScrollTest, FindsTheFirstVisibleChildAmongMany) {
  constexpr int kCount = 100'000;
  WidgetList blocks;
  blocks.reserve(kCount);
  for (int i = 0; i < kCount; ++i) blocks.push_back(block(static_cast<float>(10 + i % 7)));
  auto box = vbox(std::move(blocks));
  box->resize({100, box->heightForWidth(100)});
  const auto& children = box->children();
  for (float top : {0.0f, 1.0f, 25.5f, 1'000'000.0f, 2'150'000.0f}) {
    std::size_t i = box->firstChildBelow(top);
    ASSERT_LT(i, children.size());
    const Widget& c = *children[i];
    EXPECT_GT(c.position().y + c.size().height, top) << top;
    if (i > 0) {
      const Widget& before = *children[i - 1];
      EXPECT_LE(before.position().y + before.size().height, top) << top;
    }
  }
  EXPECT_EQ(box->firstChildBelow(1e9f), children.size());
  // Hit-testing finds the child under a point through the same search.
  const Widget& middle = *children[54'321];
  Point inside{5, middle.position().y + 1};
  EXPECT_EQ(box->hitTest(inside), &middle);
  // Between two children, in the padding, is the box itself.
  EXPECT_EQ(box->hitTest({5, middle.position().y + middle.size().height + 5}), box.get());
}

TEST_F(ScrollTest, ListMakesOnlyTheRowsInView) {
  int created = 0;
  std::vector<std::size_t> filled;
  List list([] { return std::size_t{1000}; },
            [&] {
              ++created;
              return block(10);
            },
            [&](std::size_t i, Widget&) { filled.push_back(i); });
  float row = list.rowHeight();  // 10 + padding inside the row
  test::settle(list, {100, row * 5});
  EXPECT_LE(created, 8);
  ASSERT_FALSE(filled.empty());
  EXPECT_EQ(filled.front(), 0u);
  filled.clear();
  list.scroll().setOffset({0, row * 500});
  test::settle(list, {100, row * 5});
  EXPECT_EQ(filled.front(), 500u);
  EXPECT_LE(filled.size(), 7u);

  std::vector<std::size_t> chosen;
  list.setOnSelected([&](std::size_t i) {
    chosen.push_back(i);
    list.unselect(i);  // as the contents list does, so the row can be chosen again
  });
  list.select(3);
  list.select(3);
  EXPECT_EQ(chosen, (std::vector<std::size_t>{3, 3}));
  EXPECT_FALSE(list.selected());
}

}  // namespace
}  // namespace pyx::toolkit
