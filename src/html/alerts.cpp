// Alerts as boxes: a coloured bar, and a title line with an icon drawn in SVG (no script, no
// image file), marked as a note for assistive technology.
#include <array>
#include <string>

#include "html/writer.h"

namespace pyx::html {

namespace {

struct AlertLook {
  md::AlertType type;
  std::string_view name;    // the class suffix, which picks the colour in the stylesheet
  std::string_view shapes;  // the icon on a 16 by 16 grid, drawn with the title's colour
};

constexpr std::array kAlertLooks{
    // A circle with an "i".
    AlertLook{md::AlertType::Note, "note",
              R"(<circle cx="8" cy="8" r="6.25"/><path d="M8 7.25v4"/>)"
              R"(<circle cx="8" cy="4.9" r="0.4"/>)"},
    // A light bulb.
    AlertLook{md::AlertType::Tip, "tip",
              R"(<path d="M6 11.5c0-1.5-2.25-2.5-2.25-5a4.25 4.25 0 0 1 8.5 0c0 2.5-2.25 )"
              R"(3.5-2.25 5z"/><path d="M6.25 14h3.5"/>)"},
    // A speech bubble with an exclamation mark.
    AlertLook{md::AlertType::Important, "important",
              R"(<path d="M2.25 2.75h11.5v8.5H8l-3.25 2.5v-2.5h-2.5z"/><path d="M8 5v2.75"/>)"
              R"(<circle cx="8" cy="9.4" r="0.4"/>)"},
    // A triangle with an exclamation mark.
    AlertLook{md::AlertType::Warning, "warning",
              R"(<path d="M8 2l6.5 11.5h-13z"/><path d="M8 6.25v3.25"/>)"
              R"(<circle cx="8" cy="11.5" r="0.4"/>)"},
    // An octagon with an exclamation mark.
    AlertLook{md::AlertType::Caution, "caution",
              R"(<path d="M5.4 1.75h5.2l3.65 3.65v5.2l-3.65 3.65H5.4L1.75 10.6V5.4z"/>)"
              R"(<path d="M8 4.75v3.75"/><circle cx="8" cy="10.9" r="0.4"/>)"},
};

const AlertLook& lookOf(md::AlertType type) {
  for (const AlertLook& look : kAlertLooks) {
    if (look.type == type) return look;
  }
  return kAlertLooks.front();
}

}  // namespace

void HtmlRenderer::alert(const md::Node* n) {
  const AlertLook& look = lookOf(n->alertType());
  b_ += "<div class=\"alert alert-";
  b_ += look.name;
  b_ += "\" role=\"note\">\n<p class=\"alert-title\"><svg class=\"alert-icon\" ";
  b_ += "viewBox=\"0 0 16 16\" width=\"16\" height=\"16\" fill=\"none\" stroke=\"currentColor\" ";
  b_ += "stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\" ";
  b_ += "aria-hidden=\"true\" focusable=\"false\">";
  b_ += look.shapes;
  b_ += "</svg>";
  appendEscaped(b_, md::alertTitle(look.type));
  b_ += "</p>\n";
}

}  // namespace pyx::html
