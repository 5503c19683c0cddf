// Code panels: a rounded panel with the language and a copy button on top, and the code
// highlighted line by line below.
#include <algorithm>
#include <string_view>

#include "doc/text.h"
#include "gui/code_body.h"
#include "gui/document_column.h"
#include "gui/layouts.h"
#include "gui/part_widgets.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/spacer.h"
#include "toolkit/text_object.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr float kPanelRadius = 6;
constexpr tk::Insets kPanelInsets{8, 10, 12, 12};

// Calls fn(line) for every line of the code, a line feed ending each and the end of the code
// one more; a line written with CR LF ends like one with LF alone.
template <class Fn>
void forEachPart(std::string_view text, Fn&& fn) {
  // "a\r\nb" calls fn("a", true) and then fn("b", false); the flag tells whether a line feed
  // closed the part. Empty text still gives one call, with an empty part and false, so there is no
  // code without a line.
  for (;;) {
    std::size_t nl = text.find('\n');
    std::string_view part = text.substr(0, nl);
    // Only a CR right before the line feed goes; one at the very end of the text stays in the
    // part.
    if (nl != std::string_view::npos && part.ends_with('\r')) part.remove_suffix(1);
    fn(part, nl != std::string_view::npos);
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

// The body casts its children back to CodeLine without a check, so each line has to be made as
// one.
std::unique_ptr<tk::RichText> lineWidget(tk::Segments segments) {
  auto line = std::make_unique<detail::CodeLine>(std::move(segments));
  return line;
}

}  // namespace

namespace detail {

const highlight::Style& codeStyle() {
  const char* name = tk::settings().variant() == tk::Variant::Light ? "github" : "monokai";
  // The look-up may give null; the fallback style then stands in, so callers can hold a reference.
  const highlight::Style* style = highlight::styleNamed(name);
  return style ? *style : highlight::fallbackStyle();
}

std::unique_ptr<tk::TextSegment> codeSegment(std::string text, std::optional<tk::Color> colour,
                                             Palette& pal) {
  tk::TextStyle style;
  style.monospace = true;
  style.sizeName = "helperText";
  // Without a colour the name is left as TextStyle sets it, and the palette is not asked.
  if (colour) style.colorName = pal.nameFor(colour);
  return std::make_unique<tk::TextSegment>(std::move(text), std::move(style));
}

// Tokens and lines do not match one to one: a token may cover several lines, and a line may hold
// several tokens. `line` therefore gathers segments across tokens, and endLine closes it at each
// line feed. Tokens "a", "\n" and "b\n" give three lines: "a", "b" and one holding a space.
std::optional<std::vector<tk::Segments>> tokenLines(std::string_view lang, std::string_view code,
                                                    const highlight::Style& style, Palette& pal) {
  auto tokens = highlight::tokenise(highlight::chooseLexer(lang, code), code);
  if (!tokens) return std::nullopt;
  std::vector<tk::Segments> out;
  tk::Segments line;
  auto endLine = [&] {
    // An empty line keeps the height of a line.
    if (line.empty()) line.push_back(codeSegment(" ", std::nullopt, pal));
    out.push_back(std::move(line));
    // What a move leaves behind is not to be relied on, so the next line starts from fresh
    // segments.
    line = tk::Segments();
  };
  for (const highlight::Token& token : *tokens) {
    std::optional<tk::Color> colour;
    if (auto fg = style.lookup(token.type).fg) colour = tk::Color{fg->r, fg->g, fg->b, 255};
    forEachPart(token.text, [&](std::string_view part, bool ended) {
      if (!part.empty()) line.push_back(codeSegment(std::string(part), colour, pal));
      if (ended) endLine();
    });
  }
  // What follows the last line feed is a line too, even when it is empty. This keeps the number of
  // lines equal to that of plainLines, which highlight() checks.
  endLine();
  return out;
}

std::vector<tk::Segments> plainLines(std::string_view code, Palette& pal) {
  std::vector<tk::Segments> out;
  // Here each call is a whole line, since the code is not cut into tokens first, so the flag is
  // not needed.
  forEachPart(code, [&](std::string_view part, bool) {
    tk::Segments line;
    line.push_back(codeSegment(part.empty() ? " " : std::string(part), std::nullopt, pal));
    out.push_back(std::move(line));
  });
  return out;
}

CodeLine::CodeLine(tk::Segments segments) : RichText(std::move(segments)) {
  setWrapping(tk::Wrapping::Word);
  setLineSpacing(kCodeLineSpacing);
}

void CodeLine::recolour(tk::Segments segments) {
  // Read before the segments change, to compare with the height the new ones need.
  float height = size().height;
  this->segments() = std::move(segments);
  invalidate();
  // The same text in the same font wraps the same way; should it ever not, measure again.
  if (layoutFor(size().width).size.height + 2 * insets().y != height) refresh();
}

CodeBody::CodeBody(std::string lang, std::string code, const highlight::Style& style, Palette& pal)
    : Container(std::make_unique<TightLines>()),
      lang_(std::move(lang)),
      code_(std::move(code)),
      style_(style),
      pal_(pal) {
  tk::WidgetList lines;
  // Built from the member code_: the parameter has been moved from by now.
  for (tk::Segments& line : plainLines(code_, pal_)) lines.push_back(lineWidget(std::move(line)));
  std::size_t i = 0;
  // The code is split just as plainLines split it, so the i-th part belongs to the i-th line. The
  // line shows a space where the code has an empty line, and this gives it the empty text to copy.
  forEachPart(code_, [&](std::string_view part, bool) {
    static_cast<CodeLine&>(*lines[i++]).setWritten(std::string(part));
  });
  setChildren(std::move(lines));
}

void CodeBody::highlight() {
  if (highlighted_) return;
  // Set before tokenising, so that code which cannot be tokenised is not tried again each time it
  // comes into view.
  highlighted_ = true;
  auto lines = tokenLines(lang_, code_, style_, pal_);
  // Lines are paired by index, so with another count the segments would land on the wrong lines.
  if (!lines || lines->size() != children().size()) return;  // stays plain
  for (std::size_t i = 0; i < lines->size(); ++i) {
    static_cast<CodeLine&>(*children()[i]).recolour(std::move((*lines)[i]));
  }
}

void CodeBody::prepareView(const tk::Rect& visible) {
  // Comes first so that the children are prepared with the segments they will show.
  highlight();
  Container::prepareView(visible);
}

}  // namespace detail

std::unique_ptr<tk::Widget> codePanel(std::string_view lang, std::string code,
                                      const PartWidgets& widgets, PieceLeads::Lead lead,
                                      CodeColours colours) {
  auto body = std::make_unique<detail::CodeBody>(std::string(lang), std::move(code),
                                                 detail::codeStyle(), widgets.palette());
  // This marks the lines as highlighted already, so prepareView leaves them alone.
  if (colours == CodeColours::Plain) body->keepPlain();
  // Taken before the body moves into the column. The closure below keeps this pointer, which stays
  // good because the WideBlock holding the closure also owns the body.
  const detail::CodeBody* lines = body.get();
  if (!body->children().empty()) {
    static_cast<tk::RichText&>(*body->children().front())
        .setCopyLead(std::move(lead.separator), std::move(lead.prefix));
  }
  auto background = std::make_unique<tk::Rectangle>(tk::themeColor("inputBackground"));
  background->setStrokeColor(tk::themeColor("separator"));
  background->setStrokeWidth(1);
  background->setCornerRadius(kPanelRadius);
  std::unique_ptr<tk::Container> column;
  // A language of blanks alone counts as none: the panel then has no header, and so no copy
  // button.
  if (std::string_view name = doc::trimSpace(lang); !name.empty()) {
    auto label =
        std::make_unique<tk::TextObject>(std::string(name), tk::themeColor("disabled"),
                                         tk::themeSize("captionText") * widgets.textScale());
    label->setMonospace(true);
    // The button outlives the walk: it keeps its own copy of the code, with its last line end.
    auto copy = std::make_unique<tk::Button>("copy", [fn = widgets.onCopy(), text = body->code()] {
      if (fn) fn(text);
    });
    copy->setImportance(tk::Importance::Low);
    auto header =
        tk::hbox(tk::widgets(std::move(label), std::make_unique<tk::Spacer>(), std::move(copy)));
    // The body may move only now: the copy button has taken its text from it above.
    column = tk::vbox(tk::widgets(std::move(header), std::move(body)));
  } else {
    column = tk::vbox(tk::widgets(std::move(body)));
  }
  // Wide enough for its longest line, that the column may give it beside the text.
  auto natural = [lines] {
    float widest = 0;
    for (const auto& line : lines->children()) {
      widest = std::max(widest, static_cast<tk::RichText&>(*line).widthRange().max);
    }
    return widest + kPanelInsets.left + kPanelInsets.right;
  };
  return std::make_unique<WideBlock>(
      tk::stack(tk::widgets(std::move(background), tk::padded(kPanelInsets, std::move(column)))),
      std::move(natural));
}

}  // namespace pyx::gui
