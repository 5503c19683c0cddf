// The application settings: the theme in force and the light or dark variant that it shows. A
// forced light or dark theme reports its own variant; the default theme (and any theme without
// a fixed variant) reports the desktop's preference, which the window asks the desktop for
// once (light without a window). The toolkit's Context holds them.
#pragma once

#include <functional>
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
  // The desktop's preference, asked of the source on first use and kept; light without one.
  Variant systemVariant() const;
  // Where the desktop's preference comes from (the window's platform sets it).
  void setSystemVariantSource(std::function<Variant()> source) {
    systemSource_ = std::move(source);
  }
  // Replaces the desktop's answer, for programs and tests that must not ask the desktop.
  void setSystemVariant(Variant variant) { systemVariant_ = variant; }

 private:
  std::shared_ptr<const Theme> theme_;
  std::function<Variant()> systemSource_;
  mutable std::optional<Variant> systemVariant_;
};

// The current context's settings.
Settings& settings();

// The colour that the current theme gives a role in the current variant: what a widget made
// now with a fixed colour should use.
Color themeColor(std::string_view role);
// The size behind a name in the current theme.
float themeSize(std::string_view name);

}  // namespace pyx::toolkit
