// The scroll area of the document view. Besides scrolling like any scroll area, it can pin a
// block (a child of the column of blocks) to the top of the view: the block stays there through
// layouts that move it (wrapping settling after the first frame, a new width) until the reader
// or the program scrolls elsewhere. This keeps "go to this heading" and "open at this line"
// right even when they happen before the document has been laid out at its real width.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "toolkit/scroll.h"

namespace pyx::gui {

class DocumentScroll final : public toolkit::Scroll {
 public:
  // `column` is the widget whose children are the blocks; it lies inside `content`.
  DocumentScroll(std::unique_ptr<toolkit::Widget> content, toolkit::Widget& column);

  // Scrolls to `offset` now and keeps block `index` at the top from the next layout on.
  void pinBlock(std::size_t index, float offset);
  // Scrolls to an offset and lets go of any pinned block.
  void moveTo(float offset);
  std::optional<std::size_t> pinned() const { return pinned_; }

  void layout() override;
  bool scrolled(const toolkit::ScrollEvent& event) override;
  bool mouseDown(const toolkit::MouseEvent& event) override;

 private:
  toolkit::Widget& column_;
  std::optional<std::size_t> pinned_;
};

}  // namespace pyx::gui
