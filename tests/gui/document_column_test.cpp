#include "gui/document_column.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "toolkit/rectangle.h"

namespace pyx::gui {
namespace {

namespace tk = toolkit;

constexpr float kPad = 6;  // the default theme's padding between blocks
constexpr float kWidth = 400;

// Blocks estimated 50 high that turn out 20 + 10 * index high once made.
class Blocks final : public BlockSource {
 public:
  explicit Blocks(std::size_t n) : n_(n) {}
  std::size_t count() const override { return n_; }
  std::unique_ptr<tk::Widget> make(std::size_t index) override {
    auto block = std::make_unique<tk::Rectangle>();
    block->setMinSize({10, realHeight(index)});
    return block;
  }
  float estimate(std::size_t /*index*/, float /*width*/) const override { return 50; }
  static float realHeight(std::size_t index) { return 20 + 10 * static_cast<float>(index); }

 private:
  std::size_t n_;
};

struct Fixture {
  explicit Fixture(std::size_t n) {
    column.setSource(std::make_shared<Blocks>(n));
    layOut();
  }
  void layOut() { column.resize({kWidth, column.heightForWidth(kWidth)}); }
  // Every block's top from the heights the column holds, as a box would place them.
  void expectStacked() {
    float y = 0;
    for (std::size_t i = 0; i < column.count(); ++i) {
      EXPECT_EQ(column.top(i), y) << "block " << i;
      if (tk::Widget* made = column.block(i)) {
        EXPECT_EQ(made->position().y, y) << "made block " << i;
      }
      y += column.height(i) + kPad;
    }
    EXPECT_EQ(column.heightForWidth(kWidth), y - kPad);
  }

  DocumentColumn column;
};

TEST(DocumentColumnTest, BlocksMadeAndLetGoKeepEveryTopInStep) {
  Fixture f(40);
  f.expectStacked();
  EXPECT_EQ(f.column.height(7), 50);

  // Made far down, then near the top: everything below each moves, made blocks included.
  for (std::size_t i : {30, 31, 2}) EXPECT_TRUE(f.column.make(i));
  EXPECT_FALSE(f.column.make(2));  // made once
  EXPECT_EQ(f.column.madeBlocks(), (std::vector<std::size_t>{2, 30, 31}));
  f.layOut();
  f.expectStacked();
  EXPECT_EQ(f.column.height(2), Blocks::realHeight(2));
  EXPECT_EQ(f.column.height(31), Blocks::realHeight(31));

  // Let go: the block keeps the height it had, so nothing moves.
  float before = f.column.top(31);
  f.column.release(2);
  EXPECT_EQ(f.column.block(2), nullptr);
  f.layOut();
  EXPECT_EQ(f.column.height(2), Blocks::realHeight(2));
  EXPECT_EQ(f.column.top(31), before);
  f.expectStacked();

  // A new width measures every block again.
  f.column.resize({kWidth + 100, f.column.heightForWidth(kWidth + 100)});
  EXPECT_EQ(f.column.height(7), 50);
  EXPECT_EQ(f.column.height(30), Blocks::realHeight(30));
}

TEST(DocumentColumnTest, FindsBlocksByPosition) {
  Fixture f(10);
  f.column.make(3);
  f.layOut();
  const std::vector<std::pair<float, std::size_t>> cases = {
      {0, 0},
      {49.9f, 0},
      {50, 1},
      {f.column.top(3) + 1, 3},
      {f.column.top(3) + f.column.height(3) - 1, 3},
      {f.column.top(4) - 1, 4},  // in the padding below block 3
      {1e9f, 10},
  };
  for (auto [y, index] : cases) EXPECT_EQ(f.column.indexAt(y), index) << "y " << y;
  // Inside a made block the hit is that block's widget; elsewhere the column itself.
  tk::Widget* inner = f.column.block(3);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(f.column.hitTest({5, f.column.top(3) + 2}), inner);
  EXPECT_EQ(f.column.hitTest({5, f.column.top(5) + 2}), &f.column);
}

// On a wide window the blocks stop growing and sit in the middle; on a narrow one they take
// the whole width. A click beside the text finds nothing.
TEST(DocumentColumnTest, BlocksStopGrowingAtTheMaximumWidthCentred) {
  Fixture f(3);
  f.column.setMaxWidth(300);
  for (std::size_t i = 0; i < 3; ++i) f.column.make(i);
  for (auto [width, left, blockWidth] :
       {std::tuple{1000.0f, 350.0f, 300.0f}, {300.0f, 0.0f, 300.0f}, {200.0f, 0.0f, 200.0f}}) {
    SCOPED_TRACE(width);
    f.column.resize({width, f.column.heightForWidth(width)});
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(f.column.block(i)->position().x, left);
      EXPECT_EQ(f.column.block(i)->size().width, blockWidth);
    }
  }
  f.column.resize({1000, f.column.heightForWidth(1000)});
  EXPECT_EQ(f.column.hitTest({360, f.column.top(1) + 2}), f.column.block(1));
  EXPECT_EQ(f.column.hitTest({100, f.column.top(1) + 2}), &f.column);
}

// A block let go keeps the height it had while the text's width stays, however the window
// around a capped column changes; when the text's width changes it is estimated again.
TEST(DocumentColumnTest, HeightsKeptWhileTheTextKeepsItsWidth) {
  Fixture f(4);
  f.column.setMaxWidth(300);
  f.column.make(2);
  f.column.resize({1000, f.column.heightForWidth(1000)});
  f.column.release(2);
  for (auto [full, height] :
       {std::pair{900.0f, Blocks::realHeight(2)}, {1200.0f, 40.0f}, {250.0f, 50.0f}}) {
    SCOPED_TRACE(full);
    f.column.resize({full, f.column.heightForWidth(full)});
    EXPECT_EQ(f.column.height(2), height);
  }
}

// A wide block takes what its content needs of the room beside the text: from the text's left
// edge while it fits, moved left as far as it must, at most the whole column. A block no wider
// than the text stays with the text, and on a narrow window everything takes the whole width.
TEST(DocumentColumnTest, WideBlocksTakeTheRoomTheyNeed) {
  struct Source final : BlockSource {
    float natural = 0;
    std::size_t count() const override { return 2; }
    std::unique_ptr<tk::Widget> make(std::size_t index) override {
      auto inner = std::make_unique<tk::Rectangle>();
      inner->setMinSize({10, 30});
      if (index == 0) return inner;
      return std::make_unique<WideBlock>(std::move(inner), [this] { return natural; });
    }
    float estimate(std::size_t, float) const override { return 30; }
  };
  auto source = std::make_shared<Source>();
  DocumentColumn column;
  column.setSource(source);
  column.setMaxWidth(300);
  column.make(0);
  column.make(1);
  struct Case {
    float full;
    float natural;
    float left;
    float width;
  };
  for (Case c : {Case{1000, 500, 350, 500}, Case{1000, 800, 200, 800}, Case{1000, 1500, 0, 1000},
                 Case{1000, 120, 350, 300}, Case{1000, 499.5f, 350, 500}, Case{300, 800, 0, 300},
                 Case{1000, std::numeric_limits<float>::infinity(), 0, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.full << " " << c.natural);
    source->natural = c.natural;
    column.refresh();
    column.resize({c.full, column.heightForWidth(c.full)});
    EXPECT_EQ(column.block(0)->position().x, c.full > 300 ? 350 : 0);
    EXPECT_EQ(column.block(0)->size().width, 300);
    EXPECT_EQ(column.block(1)->position().x, c.left);
    EXPECT_EQ(column.block(1)->size().width, c.width);
    EXPECT_EQ(column.block(1)->position().y, 30 + kPad);
  }
}

}  // namespace
}  // namespace pyx::gui
