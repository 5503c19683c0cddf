#include "gui/palette.h"

#include <array>

namespace pyx::gui {

namespace {

constexpr std::string_view kPrefix = "pyx:";

// Every channel, alpha included, so that colours differing in any of them differ in name.
std::string hexName(toolkit::Color c) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string name(kPrefix);
  for (std::uint8_t v : std::array{c.r, c.g, c.b, c.a}) {
    name += kDigits[v >> 4];
    name += kDigits[v & 0xF];
  }
  return name;
}

}  // namespace

std::string Palette::nameFor(std::optional<toolkit::Color> colour) {
  if (!colour || colour->a == 0) return "foreground";
  std::string name = hexName(*colour);
  colors_.try_emplace(name, *colour);
  return name;
}

std::optional<toolkit::Color> Palette::find(std::string_view name) const {
  // The toolkit's own roles never carry the prefix: most look-ups end here.
  if (!name.starts_with(kPrefix)) return std::nullopt;
  auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pyx::gui
