/*
 * Checks which theme and variant answer a lookup, first for the built-in themes alone, then
 * through the shared settings, then for widgets below a ThemeOverride. A wrapping theme with one
 * made-up role and its own padding shows which theme replied. The settings outlive each test, so
 * tests that change them restore the default theme on exit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/settings.h"
#include "toolkit/theme_override.h"

namespace pyx::toolkit {
namespace {

// The same bytes as the role name "pyx:010203ff": 1, 2, 3 and 255 are 01, 02, 03 and ff.
constexpr Color kMarked{1, 2, 3, 255};

// Answers made-up roles itself and passes everything else to the theme it wraps, as the
// document view's code colours do.
class PaletteTheme final : public Theme {
 public:
  explicit PaletteTheme(std::shared_ptr<const Theme> base) : base_(std::move(base)) {}
  Color color(std::string_view role, Variant variant) const override {
    if (role == "pyx:010203ff") return kMarked;
    return base_->color(role, variant);
  }
  float size(std::string_view name) const override {
    // 33 must differ from the default theme's padding, or an answer from the wrong theme would go
    // unnoticed.
    return name == "padding" ? 33 : base_->size(name);
  }

 private:
  std::shared_ptr<const Theme> base_;
};

// Restores the theme in a destructor, so it also happens when a test returns early. The system
// variant is not restored; a test that depends on it sets it first.
struct ResetSettings {
  ~ResetSettings() { settings().setTheme(defaultTheme()); }
};

TEST(ThemeTest, BuiltInThemesAnswerEveryRoleInBothVariants) {
  for (const char* role :
       {"foreground", "background", "separator", "inputBackground", "inputBorder", "disabled",
        "placeholder", "hyperlink", "primary", "button", "hover", "pressed", "focus", "selection",
        "scrollBar", "shadow", "overlayBackground", "menuBackground", "error"}) {
    Color light = defaultTheme()->color(role, Variant::Light);
    Color dark = defaultTheme()->color(role, Variant::Dark);
    EXPECT_NE(light, dark) << role;
    // A single-variant theme ignores the variant asked for: the light theme asked for Dark still
    // gives the light colour.
    EXPECT_EQ(lightTheme()->color(role, Variant::Dark), light) << role;
    EXPECT_EQ(darkTheme()->color(role, Variant::Light), dark) << role;
  }
  for (const char* name : {"text", "headingText", "subHeadingText", "helperText", "padding",
                           "innerPadding", "scrollBar", "inputRadius"}) {
    EXPECT_GT(defaultTheme()->size(name), 0) << name;
  }
  EXPECT_GT(defaultTheme()->size("headingText"), defaultTheme()->size("subHeadingText"));
  EXPECT_GT(defaultTheme()->size("subHeadingText"), defaultTheme()->size("text"));
  // An unknown role falls back to the foreground colour, which the override test below relies on
  // for its outside label.
  EXPECT_EQ(defaultTheme()->color("no such role", Variant::Dark),
            defaultTheme()->color("foreground", Variant::Dark));
}

TEST(ThemeTest, SettingsReportTheVariantActuallyApplied) {
  ResetSettings reset;
  Settings& s = settings();
  s.setSystemVariant(Variant::Dark);
  // The system is dark here, so reporting Light proves that a fixed theme wins over the system;
  // the default theme further down follows it.
  s.setTheme(lightTheme());
  EXPECT_EQ(s.variant(), Variant::Light);
  s.setTheme(darkTheme());
  EXPECT_EQ(s.variant(), Variant::Dark);
  s.setTheme(defaultTheme());
  EXPECT_EQ(s.variant(), Variant::Dark);
  EXPECT_EQ(themeColor("background"), defaultTheme()->color("background", Variant::Dark));
  s.setSystemVariant(Variant::Light);
  EXPECT_EQ(s.variant(), Variant::Light);
}

TEST(ThemeTest, LookUpsWalkUpToTheNearestOverride) {
  ResetSettings reset;
  settings().setSystemVariant(Variant::Light);
  // System and theme disagree on purpose: a dark foreground inside the override can then only come
  // from the application's theme.
  settings().setTheme(darkTheme());
  auto inner = std::make_unique<Label>("inner");
  // Taken before the label moves into the tree, which owns it from then on; the pointer is good
  // while root lives.
  Label* innerLabel = inner.get();
  auto outside = std::make_unique<Label>("outside");
  Label* outsideLabel = outside.get();
  auto palette = std::make_shared<PaletteTheme>(defaultTheme());
  auto overridden = std::make_unique<ThemeOverride>(vbox(widgets(std::move(inner))), palette);
  auto root = vbox(widgets(std::move(overridden), std::move(outside)));

  // Inside: the custom theme answers its own role and passes the rest on with the variant of
  // the application's theme.
  EXPECT_EQ(innerLabel->color("pyx:010203ff"), kMarked);
  EXPECT_EQ(innerLabel->color("foreground"), defaultTheme()->color("foreground", Variant::Dark));
  EXPECT_EQ(innerLabel->themeSize("padding"), 33);
  // Outside: the application's theme, which knows nothing of the made-up role.
  EXPECT_EQ(outsideLabel->color("pyx:010203ff"), darkTheme()->color("foreground", Variant::Dark));
  EXPECT_EQ(outsideLabel->themeSize("padding"), darkTheme()->size("padding"));
}

TEST(ThemeTest, OverrideSizesReachLayout) {
  ResetSettings reset;
  // Two labels leave one gap, so the height holds the padding once and changes by exactly 33 minus
  // the default padding.
  auto box = vbox(widgets(std::make_unique<Label>("a"), std::make_unique<Label>("b")));
  Container* inner = box.get();
  float one = inner->minSize().height;
  ThemeOverride themed(std::move(box), std::make_shared<PaletteTheme>(defaultTheme()));
  EXPECT_EQ(inner->minSize().height, one - defaultTheme()->size("padding") + 33);
  // Swapping the theme re-measures everything below.
  themed.setTheme(defaultTheme());
  EXPECT_EQ(inner->minSize().height, one);
}

}  // namespace
}  // namespace pyx::toolkit
