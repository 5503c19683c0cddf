/*
 * Answers colour roles and size names from two constant tables. One class, BuiltinTheme, serves
 * all three built-in themes; they differ only in the variant it is built with, which, when
 * present, overrides the variant a caller asks for. The tables are searched in order by exact
 * name, and an unknown name gets a fallback instead of an error. The theme objects have no state
 * that changes after construction, and each is created once and shared.
 */
#include "toolkit/theme.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pyx::toolkit {

namespace {

// One row per role, with a colour for each variant. The lowest byte is the alpha: 0x00000040 is
// black at 64 of 255, about a quarter opaque.
struct RoleColors {
  std::string_view role;
  std::uint32_t light;  // 0xRRGGBBAA
  std::uint32_t dark;
};

// Overlay roles ("hover", "pressed", "selection", "scrollBar", "shadow") are translucent so that
// they read on any background beneath them.
constexpr std::array kColors = {
    RoleColors{"foreground", 0x1D2127FF, 0xE3E6EAFF},
    RoleColors{"background", 0xFFFFFFFF, 0x1A1C20FF},
    RoleColors{"separator", 0xD5D9DEFF, 0x3A3F47FF},
    RoleColors{"inputBackground", 0xF2F4F6FF, 0x24272DFF},
    RoleColors{"inputBorder", 0xB9BFC7FF, 0x50565FFF},
    RoleColors{"disabled", 0x7B828CFF, 0x8B929BFF},
    RoleColors{"mutedForeground", 0x59636EFF, 0x9198A1FF},
    RoleColors{"placeholder", 0x868D96FF, 0x7E858EFF},
    RoleColors{"hyperlink", 0x0B5CC2FF, 0x6CB0FFFF},
    RoleColors{"primary", 0x2563D9FF, 0x4C8DFFFF},
    RoleColors{"onPrimary", 0xFFFFFFFF, 0x0E1116FF},
    RoleColors{"button", 0xE6E9EDFF, 0x30353CFF},
    RoleColors{"hover", 0x1D212714, 0xFFFFFF17},
    RoleColors{"pressed", 0x1D212729, 0xFFFFFF2E},
    RoleColors{"focus", 0x2563D9B3, 0x4C8DFFB3},
    RoleColors{"selection", 0x2563D938, 0x4C8DFF4D},
    RoleColors{"searchMatch", 0xFFD24D73, 0xE0A80066},
    RoleColors{"searchMatchCurrent", 0xFF9A1FA6, 0xFF8C1A99},
    RoleColors{"searchMark", 0xE07B00FF, 0xFFA733FF},
    RoleColors{"scrollBar", 0x1D212766, 0xFFFFFF5C},
    RoleColors{"shadow", 0x00000040, 0x00000080},
    RoleColors{"overlayBackground", 0xFFFFFFFF, 0x23262BFF},
    RoleColors{"menuBackground", 0xFFFFFFFF, 0x272B31FF},
    RoleColors{"headerBackground", 0xEEF0F3FF, 0x272A30FF},
    RoleColors{"error", 0xC62828FF, 0xFF6B6BFF},
    RoleColors{"success", 0x2E7D32FF, 0x66BB6AFF},
    RoleColors{"warning", 0xB26A00FF, 0xFFB74DFF},
    // The five kinds of alert in a document, the exported page's colours: each keeps a
    // contrast of 3:1 or more against "background", as its bar and title need.
    RoleColors{"alertNote", 0x0A65CCFF, 0x58A6FFFF},
    RoleColors{"alertTip", 0x1B7A36FF, 0x46B35AFF},
    RoleColors{"alertImportant", 0x7A48D4FF, 0xA982F5FF},
    RoleColors{"alertWarning", 0x8F5F00FF, 0xD4A01EFF},
    RoleColors{"alertCaution", 0xC62630FF, 0xF0605AFF},
};

// A size in device-independent units under the name that widgets ask for.
struct NamedSize {
  std::string_view name;
  float value;
};

// The order of rows carries no meaning here, but a name must appear once, since the search stops
// at the first match. A name added here should also join the list in the header, because a
// misspelt one silently answers 0.
constexpr std::array kSizes = {
    NamedSize{"text", 14},
    NamedSize{"headingText", 26},
    NamedSize{"subHeadingText", 21},
    NamedSize{"heading3Text", 17.5f},
    NamedSize{"heading4Text", 15.5f},
    NamedSize{"heading5Text", 14},
    NamedSize{"heading6Text", 13},
    NamedSize{"helperText", 12},
    NamedSize{"captionText", 11},
    NamedSize{"padding", 6},
    NamedSize{"innerPadding", 8},
    NamedSize{"lineSpacing", 4},
    NamedSize{"paragraphSpacing", 8},
    NamedSize{"textInsetX", 4},
    NamedSize{"textInsetY", 2},
    NamedSize{"scrollBar", 10},
    NamedSize{"scrollBarSmall", 4},
    NamedSize{"inputRadius", 5},
    NamedSize{"inputBorder", 1},
    NamedSize{"selectionRadius", 3},
    NamedSize{"separatorThickness", 1},
    NamedSize{"listIndent", 8},
};

// The role is compared exactly, including case. The fallback is whatever row stands first in
// kColors, so "foreground" has to stay at the top of the table.
Color builtinColor(std::string_view role, Variant variant) {
  auto it = std::find_if(kColors.begin(), kColors.end(),
                         [&](const RoleColors& c) { return c.role == role; });
  if (it == kColors.end()) it = kColors.begin();  // "foreground"
  return Color::rgba(variant == Variant::Dark ? it->dark : it->light);
}

// Holds an optional fixed variant: with one, the theme looks the same whatever the desktop
// prefers; without one, it follows the caller.
class BuiltinTheme final : public Theme {
 public:
  explicit BuiltinTheme(std::optional<Variant> fixed) : fixed_(fixed) {}

  Color color(std::string_view role, Variant variant) const override {
    // Asked for "background" in the dark variant, the light theme still answers 0xFFFFFFFF, while
    // the default theme answers 0x1A1C20FF.
    return builtinColor(role, fixed_.value_or(variant));
  }
  float size(std::string_view name) const override {
    for (const NamedSize& s : kSizes) {
      if (s.name == name) return s.value;
    }
    // Callers can't tell an unknown name from a size that is really 0.
    return 0;
  }
  std::optional<Variant> fixedVariant() const override { return fixed_; }

 private:
  std::optional<Variant> fixed_;
};

}  // namespace

// The static is built on the first call, and later calls return another reference to the same
// object, so the pointers of two calls compare equal. darkTheme() and defaultTheme() work the same
// way.
std::shared_ptr<const Theme> lightTheme() {
  static const auto kTheme = std::make_shared<const BuiltinTheme>(Variant::Light);
  return kTheme;
}

std::shared_ptr<const Theme> darkTheme() {
  static const auto kTheme = std::make_shared<const BuiltinTheme>(Variant::Dark);
  return kTheme;
}

std::shared_ptr<const Theme> defaultTheme() {
  // Without a fixed variant, fixedVariant() answers none and color() uses the variant it is given.
  static const auto kTheme = std::make_shared<const BuiltinTheme>(std::nullopt);
  return kTheme;
}

}  // namespace pyx::toolkit
