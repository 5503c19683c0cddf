// A theme with round numbers, so that expected positions in tests can be worked out by hand:
// with the headless measurer a narrow character of "text" is 5 wide and a line 13 high.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "toolkit/settings.h"
#include "toolkit/theme.h"
#include "toolkit/widget.h"

namespace pyx::toolkit::test {

class TestTheme final : public Theme {
 public:
  Color color(std::string_view role, Variant variant) const override {
    if (role == "foreground") return variant == Variant::Dark ? Color{255, 255, 255} : Color{};
    return defaultTheme()->color(role, variant);
  }
  float size(std::string_view name) const override {
    static const std::map<std::string, float, std::less<>> kSizes = {
        {"text", 10},
        {"headingText", 20},
        {"subHeadingText", 16},
        {"heading3Text", 14},
        {"heading4Text", 12},
        {"heading5Text", 10},
        {"heading6Text", 9},
        {"helperText", 8},
        {"captionText", 6},
        {"padding", 10},
        {"innerPadding", 4},
        {"lineSpacing", 2},
        {"paragraphSpacing", 6},
        {"listIndent", 4},
        {"textInsetX", 0},
        {"textInsetY", 0},
        {"separatorThickness", 1},
        {"scrollBar", 10},
        {"scrollBarSmall", 4},
    };
    auto it = kSizes.find(name);
    return it == kSizes.end() ? 0 : it->second;
  }
  std::optional<Variant> fixedVariant() const override { return Variant::Light; }
};

// What a frame does to a tree before it draws: layout and the making of what came into view,
// in turns until nothing is left to lay out.
inline void settle(Widget& root, Size size) {
  for (int round = 0; round < 6; ++round) {
    root.resize(size);
    root.prepareView({{}, size});
    if (!root.layoutPending()) break;
  }
}

// Installs the test theme for the lifetime of a test.
struct UseTestTheme {
  UseTestTheme() { settings().setTheme(std::make_shared<TestTheme>()); }
  ~UseTestTheme() { settings().setTheme(defaultTheme()); }
};

}  // namespace pyx::toolkit::test
