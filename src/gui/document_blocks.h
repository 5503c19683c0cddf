// The parts of one shown document as the view makes them, one at a time: part i is block i of
// the document, then come the footnote section's rule, its title and its blocks. Each part's
// widgets are made on demand (LazyBlock), and before that its height is estimated from the
// block's text: characters per line and lines per block in the sizes of the theme, close
// enough that the scroll bar and the offsets of blocks not yet made are about right.
#pragma once

#include <functional>
#include <memory>

#include "doc/model.h"
#include "gui/block_renderer.h"
#include "gui/lazy_block.h"
#include "toolkit/theme.h"

namespace pyx::gui {

// The text sizes an estimate reads from the theme.
struct TextSizes {
  float text = 14;
  float helper = 12;
  float heading = 24;
  float subHeading = 18;
  float caption = 11;

  static TextSizes of(const toolkit::Theme& theme);
};

// The estimated height of a block's widget, with the spacing around it, at a width.
float estimateHeight(const doc::Block& block, float width, const TextSizes& sizes);

class DocumentBlocks final : public BlockSource {
 public:
  DocumentBlocks(std::shared_ptr<const doc::Doc> doc, Palette& pal, toolkit::Window* win,
                 LinkFunc onLink, std::shared_ptr<const toolkit::Theme> theme);

  std::size_t count() const override;
  std::unique_ptr<toolkit::Widget> make(std::size_t index) override;
  float estimate(std::size_t index, float width) const override;
  void made(std::size_t index, toolkit::Widget& block) override;
  void setTextScale(float scale) { renderer_.setTextScale(scale); }
  // Called for every block made (the viewer marks its selection and matches on it).
  void setOnMade(std::function<void(std::size_t)> fn) { onMade_ = std::move(fn); }
  // The model block behind part `index`; null for the footnote section's rule.
  const doc::Block* blockOf(std::size_t index) const;

  // One lazy block per part, in order: the children of the document's column.
  static toolkit::WidgetList lazyBlocks(const std::shared_ptr<DocumentBlocks>& source);

 private:
  std::shared_ptr<const doc::Doc> doc_;
  BlockRenderer renderer_;
  std::shared_ptr<const toolkit::Theme> theme_;
  std::function<void(std::size_t)> onMade_;
  doc::Block footnoteTitle_;
};

}  // namespace pyx::gui
