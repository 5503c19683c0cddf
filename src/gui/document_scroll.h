// The scroll area of the document view. It keeps the reading position as a place in the
// document, a block (a child of the column of blocks) and a distance into it, rather than as a
// distance from the top: whatever moves the blocks (wrapping settling after the first frame, a
// new width, new text sizes, blocks made or let go) the same place stays at the top of the view.
// Scrolling by the reader or the program sets a new place. Scrolled to the end, it stays at the
// end.
//
// It also has the column make the blocks it is about to show, when the window makes what came
// into view, and lets go of those far out of view, so a long document costs about what the
// screenfuls around the view cost.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/anchor.h"
#include "gui/document_column.h"
#include "toolkit/scroll.h"

namespace pyx::gui {

class DocumentScroll final : public toolkit::Scroll {
 public:
  // `column` is the widget whose children are the blocks; it lies inside `content`.
  DocumentScroll(std::unique_ptr<toolkit::Widget> content, DocumentColumn& column);

  // Scrolls to `offset` now (the best guess) and keeps the anchor at the top from the next
  // layout on.
  void pin(Anchor anchor, float offset);
  // Scrolls to an offset; the place found there at the next layout is kept from then on.
  void moveTo(float offset);
  // The place kept at the top; none until a layout has found one.
  std::optional<Anchor> pinned() const {
    if (anchorStale_) return std::nullopt;
    return anchor_;
  }
  // The place at the top of the view as laid out now; none without blocks.
  std::optional<Anchor> anchorAtTop() const;
  // The column has new blocks: forget the ones made for the old ones.
  void blocksReplaced();
  // Where block `index` starts in the content, as laid out now.
  float blockTop(std::size_t index) const;
  // Called after a layout that found another place at the top.
  void setOnViewChanged(std::function<void(Anchor)> fn) { onViewChanged_ = std::move(fn); }
  // Marks drawn on the track for blocks (search hits): the indices, in order.
  void setTrackMarks(std::vector<std::size_t> blocks);
  const std::vector<std::size_t>& trackMarks() const { return marks_; }
  // Where the mark of a block lies on the track, from its top; for tests and drawing.
  float trackMarkY(std::size_t block) const;

  // What the mouse does over the document's text (selecting it); presses on the scroll bar
  // and on controls inside the blocks never reach it.
  struct TextMouse {
    std::function<bool(const toolkit::MouseEvent&)> press;
    std::function<void(const toolkit::MouseEvent&)> drag;
    std::function<void(const toolkit::MouseEvent&)> release;
  };
  void setTextMouse(TextMouse mouse) { textMouse_ = std::move(mouse); }

  void layout() override;
  void prepareView(const toolkit::Rect& visible) override;
  bool mouseDown(const toolkit::MouseEvent& event) override;
  void mouseDrag(const toolkit::MouseEvent& event) override;
  void mouseUp(const toolkit::MouseEvent& event) override;

 protected:
  void offsetChanged() override;
  void drawTrackMarks(toolkit::DrawContext& ctx, const toolkit::Rect& track) const override;

 private:
  // Makes the blocks in and near the view.
  void makeBlocksInView();
  void releaseFarBlocks();
  float columnTop() const;

  DocumentColumn& column_;
  Anchor anchor_;
  bool anchorStale_ = true;  // take the place from the offset at the next layout
  bool atEnd_ = false;
  bool restoring_ = false;
  std::vector<std::size_t> made_;  // blocks this scroll made, by index
  std::vector<std::size_t> marks_;
  std::function<void(Anchor)> onViewChanged_;
  std::optional<Anchor> notified_;
  TextMouse textMouse_;
  bool barHeld_ = false;
};

}  // namespace pyx::gui
