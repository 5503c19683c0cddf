/*
 * Shows one of several options in a label and opens a popup menu of them when the mouse is
 * released over the box. A pick runs choose(), which stores the index through setSelectedIndex()
 * and then calls the change callback. The selection is an index into options_, kept in range by
 * the setters, so selected() and updateLabel() can use it unchecked. Changes to the options,
 * placeholder or selection end in updateLabel().
 */
#include "toolkit/select.h"

#include "toolkit/draw_context.h"
#include "toolkit/label.h"
#include "toolkit/popup_host.h"

namespace pyx::toolkit {

namespace {

// Room for the arrow at the right end of the box.
constexpr float kArrowRoom = 24;

}  // namespace

Select::Select(std::vector<std::string> options, ChangeFn onChanged)
    : options_(std::move(options)), onChanged_(std::move(onChanged)) {
  auto label = std::make_unique<Label>();
  label->setTruncation(Truncation::Ellipsis);
  addChild(std::move(label));
  // The child list owns the label; this plain pointer must be set before updateLabel() uses it.
  label_ = static_cast<Label*>(children().front().get());
  updateLabel();
}

void Select::setOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // The index is kept, not the text: with index 1 selected, new options {x, y} select y, while a
  // list of one clears the selection.
  if (selected_ && *selected_ >= options_.size()) selected_.reset();
  updateLabel();
}

void Select::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  updateLabel();
}

std::string Select::selected() const {
  return selected_ ? options_[*selected_] : std::string();
}

void Select::setSelectedIndex(std::optional<std::size_t> index) {
  selected_ = index && *index < options_.size() ? index : std::nullopt;
  updateLabel();
}

void Select::setSelected(const std::string& option) {
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (options_[i] == option) {
      setSelectedIndex(i);
      return;
    }
  }
  setSelectedIndex(std::nullopt);
}

void Select::choose(std::size_t index) {
  if (index >= options_.size()) return;
  setSelectedIndex(index);
  if (onChanged_) {
    // The callback may replace the options or destroy this select, so it runs from local copies
    // and no member is touched after it.
    ChangeFn fn = onChanged_;
    std::string option = options_[index];
    fn(index, option);
  }
}

void Select::updateLabel() {
  label_->setText(selected_ ? options_[*selected_] : placeholder_);
  label_->setColorName(selected_ ? "foreground" : "placeholder");
  label_->refresh();
}

Size Select::measureMinSize() {
  // Wide enough for the longest option.
  float pad = themeSize("innerPadding");
  // A separate label measures the options, leaving the displayed text alone.
  Label probe;
  float widest = label_->minSize().width;
  for (const std::string& option : options_) {
    probe.setText(option);
    widest = std::max(widest, probe.minSize().width);
  }
  return {widest + pad + kArrowRoom, label_->minSize().height + 2 * pad};
}

void Select::layout() {
  float pad = themeSize("innerPadding");
  float h = label_->minSize().height;
  label_->move({pad, (size().height - h) / 2});
  // The label stops short of the arrow: a box 200 wide with a padding of 8 leaves 200 - 8 - 24 =
  // 168.
  label_->resize({std::max(0.0f, size().width - pad - kArrowRoom), h});
}

void Select::draw(DrawContext& ctx) const {
  Rect r{{}, size()};
  float radius = ctx.themeSize("inputRadius");
  ctx.fillRect(r, ctx.color("inputBackground"), radius);
  if (ctx.hovered(r)) ctx.fillRect(r, ctx.color("hover"), radius);
  ctx.strokeRect(r, ctx.color("inputBorder"), ctx.themeSize("inputBorder"), radius);
  drawChildren(ctx);
  float cx = size().width - kArrowRoom / 2;
  float cy = size().height / 2;
  ctx.triangle({cx - 5, cy - 2.5f}, {cx + 5, cy - 2.5f}, {cx, cy + 3.5f}, ctx.color("foreground"));
}

// Returns the select itself rather than its label, so the whole box acts as one target.
Widget* Select::hitTest(Point local) {
  return visible() && Rect{{}, size()}.contains(local) ? this : nullptr;
}

bool Select::mouseDown(const MouseEvent&) {
  return true;
}

void Select::mouseUp(const MouseEvent& event) {
  // Letting go outside the box opens nothing, so a press can be cancelled by sliding off.
  if (!Rect{{}, size()}.contains(event.position - absolutePosition())) return;
  PopupHost* host = popupHost();
  if (!host || options_.empty()) return;
  std::vector<MenuItem> items;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    // Each action holds this select and an index, so it may run only while the select exists.
    // choose() checks the index again in case the options have shrunk since the menu opened.
    items.push_back({options_[i], [this, i] { choose(i); }, false, selected_ == i});
  }
  Point at = absolutePosition();
  host->showPopupMenu(std::move(items), {at.x, at.y + size().height}, size().width);
}

}  // namespace pyx::toolkit
