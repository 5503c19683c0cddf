#include "gui/document_scroll.h"

#include <algorithm>

namespace pyx::gui {

DocumentScroll::DocumentScroll(std::unique_ptr<toolkit::Widget> content, toolkit::Widget& column)
    : Scroll(std::move(content)), column_(column) {}

void DocumentScroll::pinBlock(std::size_t index, float offset) {
  pinned_ = index;
  setOffset({0, offset});
}

void DocumentScroll::moveTo(float offset) {
  pinned_.reset();
  setOffset({0, offset});
}

void DocumentScroll::layout() {
  Scroll::layout();
  if (!pinned_) return;
  auto blocks = column_.children();
  if (*pinned_ >= blocks.size()) {
    pinned_.reset();
    return;
  }
  // The block's place in the content: its own and that of the widgets between.
  float y = blocks[*pinned_]->position().y;
  for (const toolkit::Widget* w = &column_; w && w != &content(); w = w->parent()) {
    y += w->position().y;
  }
  float target = std::clamp(y, 0.0f, maxOffset());
  if (target != offset().y) setOffset({0, target});
}

bool DocumentScroll::scrolled(const toolkit::ScrollEvent& event) {
  pinned_.reset();
  return Scroll::scrolled(event);
}

bool DocumentScroll::mouseDown(const toolkit::MouseEvent& event) {
  bool taken = Scroll::mouseDown(event);
  if (taken) pinned_.reset();
  return taken;
}

}  // namespace pyx::gui
