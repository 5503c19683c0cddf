// The contents of the "dark" and "light" styles.
#include <array>
#include <cstdint>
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
    // A heavy bar, unlike a quote's, in the alert's colour; the title is bold in it too.
    {Element::Alert, {.bold = true, .indent = 1, .indentToken = "┃ "}},
};

// Each kind's symbol, the same in both styles: GitHub's icons as characters (an information
// sign, a light bulb, an exclamation mark, a warning sign, a no-entry sign).
constexpr std::array<std::string_view, kAlertKinds> kAlertSymbols = {"ℹ", "💡", "❗", "⚠", "⛔"};

// GitHub's alert colours for dark and light pages, which keep kAlertContrast on their
// backgrounds in 24-bit and in 256 colours (the tests hold them to it).
constexpr std::array<std::uint32_t, kAlertKinds> kDarkAlerts = {0x4493F8, 0x3FB950, 0xAB7DF8,
                                                                0xD29922, 0xF85149};
constexpr std::array<std::uint32_t, kAlertKinds> kLightAlerts = {0x0969DA, 0x1A7F37, 0x8250DF,
                                                                 0x9A6700, 0xD1242F};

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
    // Front matter is dimmed: data about the document, not the document.
    {Element::FrontMatterKey, {.fg = p(245), .bold = true}},
    {Element::FrontMatterValue, {.fg = p(244)}},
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
    {Element::FrontMatterKey, {.fg = p(243), .bold = true}},
    {Element::FrontMatterValue, {.fg = p(244)}},
};

// The backgrounds the styles are made for: a dark terminal's and a light one's.
constexpr std::uint32_t kDarkBackground = 0x000000;
constexpr std::uint32_t kLightBackground = 0xFFFFFF;

// Every code token readable on the light block background.
constexpr double kLightCodeContrast = 3.0;

Style build(std::string_view name, const std::initializer_list<Entry>& own,
            const std::array<std::uint32_t, kAlertKinds>& alertColours, std::uint32_t background,
            double codeContrast = 0) {
  Style style{.name = name,
              .elements = {},
              .alerts = {},
              .background = background,
              .codeStyle = name,
              .codeContrast = codeContrast};
  for (const auto& table : {kCommon, own}) {
    for (const auto& [element, value] : table) {
      style.elements[static_cast<std::size_t>(element)] = value;
    }
  }
  for (std::size_t kind = 0; kind < kAlertKinds; ++kind) {
    style.alerts[kind] = {kAlertSymbols[kind], rgbColour(alertColours[kind])};
  }
  return style;
}

}  // namespace

// The styles are never destroyed: a rendering thread still at work when the program exits may
// read them after static destructors have run.
const Style* styleNamed(std::string_view name) {
  static const Style& kDarkStyle = *new Style(build("dark", kDark, kDarkAlerts, kDarkBackground));
  static const Style& kLightStyle =
      *new Style(build("light", kLight, kLightAlerts, kLightBackground, kLightCodeContrast));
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
