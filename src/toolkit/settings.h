// The application settings: the theme in force and the light or dark variant that it shows. A
// forced light or dark theme reports its own variant; the default theme (and any theme without
// a fixed variant) reports the desktop's preference, read once from the XDG desktop portal.
// There is one settings object per process; App::settings() returns it as well.
#pragma once

#include <memory>
#include <optional>

#include "toolkit/color.h"
#include "toolkit/theme.h"

namespace pyx::toolkit {

class Settings {
 public:
  Settings();

  const std::shared_ptr<const Theme>& theme() const { return theme_; }
  // Every widget takes the new theme's colours and sizes at the next frame.
  void setTheme(std::shared_ptr<const Theme> theme);

  // The variant of the theme actually applied.
  Variant variant() const;
  // The desktop's preference: dark when the portal says so, light otherwise (also when it
  // cannot be asked, as without a session bus). Read on first use and kept.
  Variant systemVariant() const;
  // Replaces the desktop's answer, for programs and tests that must not ask the session bus.
  void setSystemVariant(Variant variant) { systemVariant_ = variant; }

 private:
  std::shared_ptr<const Theme> theme_;
  mutable std::optional<Variant> systemVariant_;
};

Settings& settings();

// The colour that the current theme gives a role in the current variant: what a widget made
// now with a fixed colour should use.
Color themeColor(std::string_view role);
// The size behind a name in the current theme.
float themeSize(std::string_view name);

}  // namespace pyx::toolkit
