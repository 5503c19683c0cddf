/*
 * Keeps the theme in force, falling back to the default for null, and answers colour and size
 * lookups from the current context's settings.
 */
#include "toolkit/settings.h"

#include "toolkit/context.h"

namespace pyx::toolkit {

Settings::Settings() : theme_(defaultTheme()) {}

void Settings::setTheme(std::shared_ptr<const Theme> theme) {
  theme_ = theme ? std::move(theme) : defaultTheme();
  context().bumpGeneration();
}

Variant Settings::variant() const {
  return theme_->fixedVariant().value_or(systemVariant());
}

Variant Settings::systemVariant() const {
  // Even the Light fallback is kept, so a source has to be set before the first call to be asked.
  if (!systemVariant_) systemVariant_ = systemSource_ ? systemSource_() : Variant::Light;
  return *systemVariant_;
}

Settings& settings() {
  return context().settings();
}

Color themeColor(std::string_view role) {
  return settings().theme()->color(role, settings().variant());
}

float themeSize(std::string_view name) {
  return settings().theme()->size(name);
}

}  // namespace pyx::toolkit
