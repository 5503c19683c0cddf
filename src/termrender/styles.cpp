// The contents of the "dark" and "light" styles.
#include <initializer_list>
#include <utility>

#include "termrender/style.h"

namespace pyx::termrender {

namespace {

using Entry = std::pair<Element, ElementStyle>;

constexpr Colour p(std::uint8_t index) {
  return paletteColour(index);
}

// Elements whose values are the same in both styles.
const std::initializer_list<Entry> kCommon = {
    {Element::BlockQuote, {.indent = 1, .indentToken = "│ "}},
    {Element::List, {.levelIndent = 2}},
    {Element::H1, {.prefix = " ", .suffix = " ", .fg = p(228), .bg = p(63), .bold = true}},
    {Element::H2, {.prefix = "## "}},
    {Element::H3, {.prefix = "### "}},
    {Element::H4, {.prefix = "#### "}},
    {Element::H5, {.prefix = "##### "}},
    {Element::Strikethrough, {.crossedOut = true}},
    {Element::Emphasis, {.italic = true}},
    {Element::Strong, {.bold = true}},
    {Element::Item, {.blockPrefix = "• "}},
    {Element::Enumeration, {.blockPrefix = ". "}},
    {Element::Task, {.ticked = "[✓] ", .unticked = "[ ] "}},
    {Element::DefinitionDescription, {.blockPrefix = "\n🠶 "}},
};

const std::initializer_list<Entry> kDark = {
    {Element::Document, {.blockPrefix = "\n", .blockSuffix = "\n", .fg = p(252), .margin = 2}},
    {Element::Heading, {.blockSuffix = "\n", .fg = p(39), .bold = true}},
    {Element::H6, {.prefix = "###### ", .fg = p(35), .bold = false}},
    {Element::ThematicBreak, {.fg = p(240), .format = "\n--------\n"}},
    {Element::Link, {.fg = p(30), .underline = true}},
    {Element::LinkText, {.fg = p(35), .bold = true}},
    {Element::Image, {.fg = p(212), .underline = true}},
    {Element::ImageText, {.fg = p(243), .format = "Image: {{.text}} →"}},
    {Element::CodeSpan, {.prefix = " ", .suffix = " ", .fg = p(203), .bg = p(236)}},
    {Element::CodeBlock, {.fg = p(244), .margin = 2}},
};

const std::initializer_list<Entry> kLight = {
    {Element::Document, {.blockPrefix = "\n", .blockSuffix = "\n", .fg = p(234), .margin = 2}},
    {Element::Heading, {.blockSuffix = "\n", .fg = p(27), .bold = true}},
    {Element::H6, {.prefix = "###### ", .bold = false}},
    {Element::ThematicBreak, {.fg = p(249), .format = "\n--------\n"}},
    {Element::Link, {.fg = p(36), .underline = true}},
    {Element::LinkText, {.fg = p(29), .bold = true}},
    {Element::Image, {.fg = p(205), .underline = true}},
    {Element::ImageText, {.fg = p(243), .format = "Image: {{.text}} →"}},
    {Element::CodeSpan, {.prefix = " ", .suffix = " ", .fg = p(203), .bg = p(254)}},
    // Light like the code span's background: palette 254, written as its 24-bit value so that
    // true-colour terminals get the same grey.
    {Element::CodeBlock, {.fg = p(242), .bg = rgbColour(0xE4E4E4), .margin = 2}},
};

// Every code token readable on the light block background.
constexpr double kLightCodeContrast = 3.0;

Style build(std::string_view name, const std::initializer_list<Entry>& own,
            double codeContrast = 0) {
  Style style{.name = name, .elements = {}, .codeStyle = name, .codeContrast = codeContrast};
  for (const auto& table : {kCommon, own}) {
    for (const auto& [element, value] : table) {
      style.elements[static_cast<std::size_t>(element)] = value;
    }
  }
  return style;
}

}  // namespace

const Style* styleNamed(std::string_view name) {
  static const Style kDarkStyle = build("dark", kDark);
  static const Style kLightStyle = build("light", kLight, kLightCodeContrast);
  for (const Style* style : {&kDarkStyle, &kLightStyle}) {
    if (style->name == name) return style;
  }
  return nullptr;
}

TextStyle inherit(const TextStyle& outer, const ElementStyle& element) {
  TextStyle result = outer;
  if (element.fg.isSet()) result.fg = element.fg;
  if (element.bg.isSet()) result.bg = element.bg;
  if (element.bold) result.bold = *element.bold;
  if (element.italic) result.italic = *element.italic;
  if (element.underline) result.underline = *element.underline;
  if (element.crossedOut) result.crossedOut = *element.crossedOut;
  return result;
}

}  // namespace pyx::termrender
