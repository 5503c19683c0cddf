/*
 * Passes changes of the child list on to the Widget base and leaves measuring and placing to
 * layout_. Both passes hand the rules a fresh list of the visible children. The rules therefore
 * never see a hidden child, and no list has to be kept in step with visibility.
 */
#include "toolkit/container.h"

namespace pyx::toolkit {

Container::Container(std::unique_ptr<Layout> layout, std::vector<std::unique_ptr<Widget>> children)
    : layout_(std::move(layout)) {
  // Null entries are dropped, so an optional child may be passed as it is.
  for (auto& child : children) {
    if (child) addChild(std::move(child));
  }
}

Widget& Container::addWidget(std::unique_ptr<Widget> child) {
  return addChild(std::move(child));
}

Widget& Container::insert(std::size_t index, std::unique_ptr<Widget> child) {
  return insertChild(index, std::move(child));
}

std::unique_ptr<Widget> Container::remove(const Widget& child) {
  return removeChild(child);
}

void Container::clear() {
  clearChildren();
}

void Container::setChildren(std::vector<std::unique_ptr<Widget>> children) {
  replaceChildren(std::move(children));
}

// Measuring and placing dereference layout_ unchecked, so the new rules must not be null.
void Container::setRules(std::unique_ptr<Layout> layout) {
  layout_ = std::move(layout);
  refresh();
}

std::vector<Widget*> Container::visibleChildren() const {
  std::vector<Widget*> out;
  out.reserve(children().size());
  for (const auto& child : children()) {
    if (child->visible()) out.push_back(child.get());
  }
  return out;
}

void Container::layout() {
  std::vector<Widget*> shown = visibleChildren();
  layout_->layout(shown, size());
}

Size Container::measureMinSize() {
  std::vector<Widget*> shown = visibleChildren();
  return layout_->minSize(shown);
}

float Container::measureHeightForWidth(float width) {
  std::vector<Widget*> shown = visibleChildren();
  return layout_->heightForWidth(shown, width);
}

}  // namespace pyx::toolkit
