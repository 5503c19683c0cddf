// Applies a theme to everything inside it: colour and size look-ups of the widgets below walk
// up to the nearest override. Refreshing it re-measures the whole subtree, since the theme's
// sizes may have changed.
#pragma once

#include <memory>

#include "toolkit/theme.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class ThemeOverride final : public Widget {
 public:
  ThemeOverride(std::unique_ptr<Widget> content, std::shared_ptr<const Theme> theme);

  Widget& content() const { return *children().front(); }
  void setTheme(std::shared_ptr<const Theme> theme);

  const Theme* ownTheme() const override { return theme_.get(); }
  void refresh() override;
  void layout() override;
  void draw(DrawContext& ctx) const override;

 protected:
  Size measureMinSize() override;
  float measureHeightForWidth(float width) override;

 private:
  std::shared_ptr<const Theme> theme_;
};

// Refreshes a widget and everything below it.
void refreshTree(Widget& root);

}  // namespace pyx::toolkit
