// The scroll area of the document view. Besides scrolling like any scroll area, it can pin a
// place in the document, a block (a child of the column of blocks) and a distance into it, to
// the top of the view: the place stays there through layouts that move it (wrapping settling
// after the first frame, a new width, a new text size) until the reader or the program scrolls
// elsewhere. This keeps "go to this heading" and "open at this line" right even when they
// happen before the document has been laid out at its real width.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "toolkit/scroll.h"

namespace pyx::gui {

// A place in the document: a block and a distance below its top.
struct Anchor {
  std::size_t block = 0;
  float within = 0;

  friend bool operator==(const Anchor&, const Anchor&) = default;
};

class DocumentScroll final : public toolkit::Scroll {
 public:
  // `column` is the widget whose children are the blocks; it lies inside `content`.
  DocumentScroll(std::unique_ptr<toolkit::Widget> content, toolkit::Widget& column);

  // Scrolls to `offset` now and keeps the anchor at the top from the next layout on.
  void pin(Anchor anchor, float offset);
  // Scrolls to an offset and lets go of any pinned place.
  void moveTo(float offset);
  std::optional<Anchor> pinned() const { return pinned_; }
  // The place at the top of the view as laid out now; none without blocks.
  std::optional<Anchor> anchorAtTop() const;

  void layout() override;
  bool scrolled(const toolkit::ScrollEvent& event) override;
  bool mouseDown(const toolkit::MouseEvent& event) override;

 private:
  // Where block `index` starts in the content, as laid out now.
  float blockTop(std::size_t index) const;

  toolkit::Widget& column_;
  std::optional<Anchor> pinned_;
};

}  // namespace pyx::gui
