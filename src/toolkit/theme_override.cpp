/*
 * Wraps one child that fills it and puts another theme in force for that subtree. Look-ups find
 * the theme through ownTheme(), drawing through the context; a null theme means the default one.
 */
#include "toolkit/theme_override.h"

#include "toolkit/draw_context.h"

namespace pyx::toolkit {

ThemeOverride::ThemeOverride(std::unique_ptr<Widget> content, std::shared_ptr<const Theme> theme)
    : theme_(theme ? std::move(theme) : defaultTheme()) {
  addChild(std::move(content));
}

void ThemeOverride::setTheme(std::shared_ptr<const Theme> theme) {
  theme_ = theme ? std::move(theme) : defaultTheme();
  refresh();
}

void ThemeOverride::refresh() {
  for (const auto& child : children()) refreshTree(*child);
  Widget::refresh();
}

void ThemeOverride::layout() {
  content().move({0, 0});
  content().resize(size());
}

void ThemeOverride::draw(DrawContext& ctx) const {
  // The outer theme must be put back afterwards, or widgets drawn later would get this one.
  const Theme* outer = ctx.swapTheme(theme_.get());
  drawChildren(ctx);
  ctx.swapTheme(outer);
}

Size ThemeOverride::measureMinSize() {
  // Hidden content takes no room.
  return content().visible() ? content().minSize() : Size{};
}

float ThemeOverride::measureHeightForWidth(float width) {
  return content().visible() ? content().heightForWidth(width) : 0;
}

void refreshTree(Widget& root) {
  for (const auto& child : root.children()) refreshTree(*child);
  root.refresh();
}

}  // namespace pyx::toolkit
