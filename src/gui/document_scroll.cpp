#include "gui/document_scroll.h"

#include <algorithm>

namespace pyx::gui {

DocumentScroll::DocumentScroll(std::unique_ptr<toolkit::Widget> content, toolkit::Widget& column)
    : Scroll(std::move(content)), column_(column) {}

void DocumentScroll::pin(Anchor anchor, float offset) {
  pinned_ = anchor;
  setOffset({0, offset});
}

void DocumentScroll::moveTo(float offset) {
  pinned_.reset();
  setOffset({0, offset});
}

float DocumentScroll::blockTop(std::size_t index) const {
  // The block's place in the content: its own and that of the widgets between.
  float y = column_.children()[index]->position().y;
  for (const toolkit::Widget* w = &column_; w && w != &content(); w = w->parent()) {
    y += w->position().y;
  }
  return y;
}

std::optional<Anchor> DocumentScroll::anchorAtTop() const {
  auto blocks = column_.children();
  if (blocks.empty()) return std::nullopt;
  float top = offset().y;
  float columnTop = blockTop(0) - blocks[0]->position().y;
  std::size_t i = column_.firstChildBelow(top - columnTop);
  i = std::min(i, blocks.size() - 1);
  return Anchor{i, top - blockTop(i)};
}

void DocumentScroll::layout() {
  Scroll::layout();
  if (!pinned_) return;
  if (pinned_->block >= column_.children().size()) {
    pinned_.reset();
    return;
  }
  float target = std::clamp(blockTop(pinned_->block) + pinned_->within, 0.0f, maxOffset());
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
