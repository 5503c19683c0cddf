// Themes answer two questions: the colour of a named role in a light or dark variant, and the
// size behind a name, in device-independent units. Widgets never hold colours of their own for
// roles; they ask the theme of their place in the tree when they draw (the nearest
// ThemeOverride above them, else the application's current theme), so a theme change reaches
// everything at the next frame. A consumer theme answers the roles it knows and passes the rest
// on to another theme, which it holds.
//
// Colour roles of the built-in themes: "foreground", "background", "separator",
// "inputBackground", "inputBorder", "disabled", "mutedForeground" (secondary text that stays
// readable), "placeholder", "hyperlink", "primary",
// "button", "hover", "pressed", "focus", "selection", "scrollBar", "shadow",
// "overlayBackground", "menuBackground", "error", "success", "warning", "headerBackground",
// "onPrimary" (text on "primary"), "searchMatch", "searchMatchCurrent" (behind found words),
// "searchMark" (ticks on a scroll bar), "alertNote", "alertTip", "alertImportant",
// "alertWarning", "alertCaution" (a document's alerts). An unknown role answers the "foreground"
// colour.
//
// Size names: "text", "headingText", "subHeadingText", "helperText", "captionText" (text
// sizes); "heading3Text" to "heading6Text" (a document's headings below the second level, the
// first two being "headingText" and "subHeadingText"); "padding" (between the children of boxes,
// grids and borders), "innerPadding" (inside buttons, entries and dialogs), "lineSpacing",
// "paragraphSpacing" (between the blocks of a rich text), "textInsetX", "textInsetY" (around the
// text of labels and rich texts), "scrollBar", "scrollBarSmall", "inputRadius", "inputBorder",
// "selectionRadius", "separatorThickness", "listIndent". An unknown name answers 0.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/color.h"

namespace pyx::toolkit {

enum class Variant : unsigned char { Light, Dark };

class Theme {
 public:
  virtual ~Theme() = default;

  virtual Color color(std::string_view role, Variant variant) const = 0;
  virtual float size(std::string_view name) const = 0;

  // The variant this theme always shows whatever it is asked with (the built-in light and
  // dark themes); none for a theme that follows the variant it is given.
  virtual std::optional<Variant> fixedVariant() const { return std::nullopt; }
};

// The built-in themes. The default theme shows the variant it is asked with, which the
// application settings take from the desktop's preference.
std::shared_ptr<const Theme> lightTheme();
std::shared_ptr<const Theme> darkTheme();
std::shared_ptr<const Theme> defaultTheme();

}  // namespace pyx::toolkit
