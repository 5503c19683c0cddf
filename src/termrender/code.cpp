// Code blocks: tokens from the highlighter, coloured by the style's code colours, laid out as
// preformatted lines.
#include <array>

#include "highlight/highlight.h"
#include "termrender/context.h"
#include "termtext/visible.h"
#include "termtext/width.h"

namespace pyx::termrender {

namespace {

// Columns between tab stops in code.
constexpr int kTabStop = 4;

Colour fromHighlight(const highlight::Colour& colour) {
  return rgbColour((std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b);
}

// Collects the spans of one code line at a time and lays each out when it ends.
class CodeLines {
 public:
  CodeLines(int width, ColourMode mode, std::vector<Line>& out)
      : width_(width), mode_(mode), out_(out) {}

  // Appends text that holds no line end.
  void add(const TextStyle& look, std::string_view text) {
    while (!text.empty()) {
      const std::size_t tab = text.find('\t');
      const std::string_view part = text.substr(0, tab);
      if (!part.empty()) {
        visible_.clear();
        termtext::appendVisible(visible_, part);
        column_ += static_cast<int>(termtext::displayWidth(visible_));
        appendSpan(spans_, look, visible_);
      }
      if (tab == std::string_view::npos) return;
      const int spaces = kTabStop - column_ % kTabStop;
      appendSpan(spans_, look, std::string(static_cast<std::size_t>(spaces), ' '));
      column_ += spaces;
      text.remove_prefix(tab + 1);
    }
  }

  // Ends a line of code that starts at `source` in the document.
  void endLine(std::size_t source) {
    const std::size_t first = out_.size();
    if (spans_.empty()) {
      out_.push_back(Line{});
    } else {
      splitPreformatted(spans_, width_, mode_, out_);
    }
    for (std::size_t i = first; i < out_.size(); ++i) out_[i].source = source;
    spans_.clear();
    column_ = 0;
  }

 private:
  int width_;
  ColourMode mode_;
  std::vector<Line>& out_;
  std::vector<Span> spans_;
  std::string visible_;
  int column_ = 0;
};

}  // namespace

CodeLooks codeLooks(const Context& context) {
  const TextStyle base = context.look(context.document, Element::CodeBlock);
  CodeLooks looks;
  looks.fill(base);
  const highlight::Style* code = highlight::styleNamed(context.style.codeStyle);
  if (!code) return looks;
  // A background of the style's own replaces the highlighter's.
  const bool ownBackground = context.style[Element::CodeBlock].bg.isSet();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const highlight::TokenStyle token = code->lookup(static_cast<highlight::TokenType>(i));
    TextStyle& look = looks[i];
    if (token.fg) look.fg = fromHighlight(*token.fg);
    if (token.bg) {
      look.bg = fromHighlight(*token.bg);
    } else if (const auto background = code->background(); !ownBackground && background) {
      look.bg = fromHighlight(*background);
    }
    look.bold = look.bold || token.bold;
    look.italic = look.italic || token.italic;
    look.underline = look.underline || token.underline;
    if (context.style.codeContrast > 0) {
      look.fg = readableOn(look.fg, look.bg, context.style.codeContrast);
    }
  }
  return looks;
}

void codeBlockLines(std::string_view code, std::string_view language,
                    std::span<const std::size_t> lineStarts, int width, Context& context,
                    std::vector<Line>& out) {
  std::string withoutCR;
  if (code.find('\r') != std::string_view::npos) {
    // CR LF line ends: the CR is part of the line end, not of the code.
    withoutCR.reserve(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (code[i] == '\r' && i + 1 < code.size() && code[i + 1] == '\n') continue;
      withoutCR += code[i];
    }
    code = withoutCR;
  }
  while (code.ends_with('\n')) {
    code.remove_suffix(1);
  }
  if (code.empty()) return;
  if (!context.codeLooks) context.codeLooks = codeLooks(context);
  const CodeLooks& looks = *context.codeLooks;
  const highlight::Lexer& lexer = highlight::chooseLexer(language, code);
  auto tokens = highlight::tokenise(lexer, code);
  if (!tokens) {
    // A language whose definition cannot be loaded still shows its code, uncoloured.
    tokens = std::vector<highlight::Token>{{highlight::TokenType::Text, std::string(code)}};
  }
  CodeLines lines(width, context.mode, out);
  std::size_t line = 0;
  const auto sourceOf = [&](std::size_t i) {
    return i < lineStarts.size() ? lineStarts[i] : kNoSource;
  };
  for (const highlight::Token& token : *tokens) {
    const TextStyle& look = looks[static_cast<std::size_t>(token.type)];
    std::string_view text = token.text;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      lines.add(look, text.substr(0, end));
      if (end == std::string_view::npos) break;
      lines.endLine(sourceOf(line++));
      text.remove_prefix(end + 1);
    }
  }
  lines.endLine(sourceOf(line));
}

}  // namespace pyx::termrender
