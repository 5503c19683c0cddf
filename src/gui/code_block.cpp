// Code panels: a rounded panel with the language and a copy button on top, and the code
// highlighted line by line below.
#include <string_view>

#include "gui/block_renderer.h"
#include "gui/layouts.h"
#include "highlight/highlight.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/spacer.h"
#include "toolkit/text_object.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr float kPanelRadius = 6;
constexpr tk::Insets kPanelInsets{8, 10, 12, 12};
constexpr float kLanguageSize = 11;

// The code style of the theme applied now: dark code colours on a light panel, light ones on
// a dark panel.
const highlight::Style& codeStyle() {
  const char* name = tk::settings().variant() == tk::Variant::Light ? "github" : "monokai";
  const highlight::Style* style = highlight::styleNamed(name);
  return style ? *style : highlight::fallbackStyle();
}

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::unique_ptr<tk::Widget> BlockRenderer::code(const doc::Block& b) {
  auto body =
      std::make_unique<tk::Container>(std::make_unique<TightLines>(), codeLines(b.lang, b.code));
  auto background = std::make_unique<tk::Rectangle>(tk::themeColor("inputBackground"));
  background->setStrokeColor(tk::themeColor("separator"));
  background->setStrokeWidth(1);
  background->setCornerRadius(kPanelRadius);

  std::unique_ptr<tk::Container> column;
  if (std::string_view lang = trimmed(b.lang); !lang.empty()) {
    auto label = std::make_unique<tk::TextObject>(std::string(lang), tk::themeColor("disabled"),
                                                  kLanguageSize);
    label->setMonospace(true);
    // The button outlives this renderer: it keeps its own copy of the code.
    auto copy = std::make_unique<tk::Button>("copy", [win = win_, text = b.code] {
      if (win) win->clipboard().setContent(text);
    });
    copy->setImportance(tk::Importance::Low);
    auto header =
        tk::hbox(tk::widgets(std::move(label), std::make_unique<tk::Spacer>(), std::move(copy)));
    column = tk::vbox(tk::widgets(std::move(header), std::move(body)));
  } else {
    column = tk::vbox(tk::widgets(std::move(body)));
  }
  return tk::stack(tk::widgets(std::move(background), tk::padded(kPanelInsets, std::move(column))));
}

tk::WidgetList BlockRenderer::codeLines(std::string_view lang, std::string_view code) {
  const highlight::Style& style = codeStyle();
  auto tokens = highlight::tokenise(highlight::chooseLexer(lang, code), code);
  tk::WidgetList out;
  if (!tokens) {
    out.push_back(plainCodeLine(std::string(code)));
    return out;
  }
  tk::Segments line;
  auto endLine = [&] {
    if (line.empty()) line.push_back(seg(" ", std::nullopt));
    auto rt = std::make_unique<tk::RichText>(std::move(line));
    rt->setWrapping(tk::Wrapping::Word);
    out.push_back(std::move(rt));
    line = tk::Segments();
  };
  for (const highlight::Token& token : *tokens) {
    std::optional<tk::Color> colour;
    if (auto fg = style.lookup(token.type).fg) colour = tk::Color{fg->r, fg->g, fg->b, 255};
    std::string_view rest = token.text;
    for (bool first = true;; first = false) {
      if (!first) endLine();
      std::size_t nl = rest.find('\n');
      std::string_view part = rest.substr(0, nl);
      // A line end written as CR LF ends its line like LF alone.
      if (nl != std::string_view::npos && part.ends_with('\r')) part.remove_suffix(1);
      if (!part.empty()) line.push_back(seg(std::string(part), colour));
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
  }
  endLine();
  return out;
}

std::unique_ptr<tk::TextSegment> BlockRenderer::seg(std::string text,
                                                    std::optional<tk::Color> colour) {
  tk::TextStyle style;
  style.monospace = true;
  style.sizeName = "helperText";
  if (colour) style.colorName = pal_.nameFor(colour);
  return std::make_unique<tk::TextSegment>(std::move(text), std::move(style));
}

}  // namespace pyx::gui
