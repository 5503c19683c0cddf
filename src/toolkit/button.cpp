/*
 * A push button built from a centred child label over a filled background. Pointer hits go to the
 * button itself, and a release inside its bounds queues the handler through the context, while
 * tap() calls it directly.
 */
#include "toolkit/button.h"

#include "toolkit/context.h"
#include "toolkit/draw_context.h"

namespace pyx::toolkit {

Button::Button(std::string text, std::function<void()> onTapped) : onTapped_(std::move(onTapped)) {
  auto label = std::make_unique<Label>(std::move(text));
  label->setAlignment(Alignment::Center);
  addChild(std::move(label));
}

const std::string& Button::text() const {
  return label().text();
}

void Button::setText(std::string text) {
  label().setText(std::move(text));
}

void Button::setImportance(Importance importance) {
  importance_ = importance;
  label().setColorName(importance == Importance::High ? "onPrimary" : "foreground");
  label().refresh();
}

void Button::tap() {
  // Runs a copy, so the handler may replace onTapped_ while it is running.
  if (onTapped_) {
    std::function<void()> fn = onTapped_;
    fn();
  }
}

Size Button::measureMinSize() {
  Size text = label().minSize();
  float pad = themeSize("innerPadding");
  // The padding counts twice across but once down: 40x16 text with padding 8 needs 56x24.
  return {text.width + 2 * pad, text.height + pad};
}

void Button::layout() {
  Size text = label().minSize();
  label().move({0, (size().height - text.height) / 2});
  // The label spans the full width so that its own alignment centres the text; only the vertical
  // offset is computed here.
  label().resize({size().width, text.height});
}

void Button::draw(DrawContext& ctx) const {
  Rect r{{}, size()};
  float radius = ctx.themeSize("inputRadius");
  if (importance_ == Importance::Normal) ctx.fillRect(r, ctx.color("button"), radius);
  if (importance_ == Importance::High) ctx.fillRect(r, ctx.color("primary"), radius);
  // A pressed button loses its highlight while the pointer is outside, where letting go does
  // nothing.
  if (ctx.pressed(*this) && ctx.hovered(r)) {
    ctx.fillRect(r, ctx.color("pressed"), radius);
  } else if (ctx.hovered(r)) {
    ctx.fillRect(r, ctx.color("hover"), radius);
  }
  drawChildren(ctx);
}

Widget* Button::hitTest(Point local) {
  return visible() && Rect{{}, size()}.contains(local) ? this : nullptr;
}

bool Button::mouseDown(const MouseEvent&) {
  return true;
}

void Button::mouseUp(const MouseEvent& event) {
  if (!Rect{{}, size()}.contains(event.position - absolutePosition()) || !onTapped_) return;
  context().runSoon(onTapped_);
}

}  // namespace pyx::toolkit
