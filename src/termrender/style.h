// The terminal styles: for each kind of Markdown element, the texts written around it, its
// colours and attributes, and its layout values. Styles are plain data; the renderer reads them
// and never branches on a style's name.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "termrender/colour.h"

namespace pyx::termrender {

// The elements a style describes. The enumerators index Style::elements.
enum class Element : std::uint8_t {
  Document,
  BlockQuote,
  List,
  Heading,  // every level; the level entries below refine it
  H1,
  H2,
  H3,
  H4,
  H5,
  H6,
  Paragraph,
  Strikethrough,
  Emphasis,
  Strong,
  ThematicBreak,
  Item,         // bullet list item
  Enumeration,  // ordered list item
  Task,
  Link,      // the target of a link
  LinkText,  // the text of a link
  Image,     // the target of an image
  ImageText,
  CodeSpan,
  CodeBlock,
  Table,
  DefinitionTerm,
  DefinitionDescription,
  Alert,             // the bar before an alert's lines and its title; the colour is its kind's
  FrontMatterKey,    // the keys of the front matter table
  FrontMatterValue,  // and their values
  HTML,
};

inline constexpr std::size_t kElementCount = static_cast<std::size_t>(Element::HTML) + 1;

struct ElementStyle {
  // Written around the element in the colours of the enclosing element.
  std::string_view blockPrefix = {}, blockSuffix = {};
  // Written around the element's content in the element's own colours.
  std::string_view prefix = {}, suffix = {};
  Colour fg = {}, bg = {};
  // Unset flags are inherited from the enclosing element.
  std::optional<bool> bold = {}, italic = {}, underline = {}, crossedOut = {};
  // A template in which "{{.text}}" stands for the element's text; empty for none.
  std::string_view format = {};
  int margin = 0;  // columns kept free on both sides
  int indent = 0;  // repetitions of indentToken before every line
  std::string_view indentToken = {};
  int levelIndent = 0;                          // lists: columns a nested list moves in, at least
  std::string_view ticked = {}, unticked = {};  // task items
};

// How one kind of alert is marked: the symbol before its title and its colour.
struct AlertLook {
  std::string_view symbol;
  Colour colour;
};

// The kinds of alert in the order of md::AlertType: note, tip, important, warning, caution.
inline constexpr std::size_t kAlertKinds = 5;

// The least contrast an alert's colour keeps against the background its style is made for.
inline constexpr double kAlertContrast = 3.0;

struct Style {
  std::string_view name;
  std::array<ElementStyle, kElementCount> elements;
  std::array<AlertLook, kAlertKinds> alerts;
  // The terminal background the style is made for (0xRRGGBB).
  std::uint32_t background = 0;
  // The highlighter's style for the tokens of code blocks.
  std::string_view codeStyle;
  // The least contrast ratio a code token keeps against what it is drawn on; a token colour
  // below it is made lighter or darker until it reaches it. 0 keeps the colours as they are.
  double codeContrast = 0;

  const ElementStyle& operator[](Element element) const {
    return elements[static_cast<std::size_t>(element)];
  }
  const AlertLook& alert(std::size_t kind) const { return alerts[std::min(kind, kAlertKinds - 1)]; }
};

// The standard styles "dark" and "light"; nullptr for any other name.
const Style* styleNamed(std::string_view name);

// `outer` with every attribute that `element` sets replaced by the element's.
TextStyle inherit(const TextStyle& outer, const ElementStyle& element);

}  // namespace pyx::termrender
