// The document view: a Doc's blocks as window widgets, one widget per top-level block, in
// order (widget i is block i), followed by a footnote section when the document has footnotes.
// Headings, paragraphs (through the toolkit's Markdown-to-rich-text conversion), code panels
// with highlighted lines, image lines, tables, lists, quotes, rules and raw HTML each get their
// widget and the spacing around it. A renderer is made for one showing of a document and its
// widgets are made anew every time; it keeps nothing that the widgets need afterwards.
//
// Colours: shapes take the colour that the current theme gives a role when they are made;
// text names its colour role, and token colours of code are registered in the palette, which
// the window's HighlightTheme answers. Code takes the "github" style under a light theme and
// "monokai" under a dark one, as the application settings report the theme applied.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "doc/model.h"
#include "gui/palette.h"
#include "toolkit/layouts.h"
#include "toolkit/rich_text.h"
#include "toolkit/segments.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {
class Window;
}

namespace pyx::gui {

// What a click on a hyperlink does, given its address.
using LinkFunc = std::function<void(const std::string& url)>;

class BlockRenderer {
 public:
  // `win` may be null (no clipboard for the copy buttons). Without `onLink`, a click on a web
  // address opens it in the reader's browser and other links do nothing.
  BlockRenderer(const doc::Doc& doc, Palette& pal, toolkit::Window* win, LinkFunc onLink = {});

  // The widgets of every block, then the footnote section.
  toolkit::WidgetList build();
  // The same one at a time: part i is block i, then the footnote section's rule, its title
  // and its blocks.
  std::size_t partCount() const;
  std::unique_ptr<toolkit::Widget> part(std::size_t index);
  // One block of any kind, with the spacing above and below it.
  std::unique_ptr<toolkit::Widget> block(const doc::Block& block);

  // Markdown to word-wrapped rich text; strikethrough shows as plain text and a footnote
  // reference as its label in brackets.
  std::unique_ptr<toolkit::RichText> richText(std::string_view markdown);
  std::unique_ptr<toolkit::Widget> heading(const doc::Block& block);

  // Code panels.
  std::unique_ptr<toolkit::Widget> code(const doc::Block& block);
  // One rich text per line of the code; the last is blank, as the code ends with a line end.
  toolkit::WidgetList codeLines(std::string_view lang, std::string_view code);
  std::unique_ptr<toolkit::TextSegment> seg(std::string text, std::optional<toolkit::Color> colour);

  // A paragraph that is one image and nothing else; null when the paragraph is not one.
  std::unique_ptr<toolkit::Widget> standaloneImage(std::string_view src);
  std::unique_ptr<toolkit::Widget> table(const doc::Block& block);
  std::unique_ptr<toolkit::Widget> cell(std::string text, bool header,
                                        toolkit::Alignment alignment);
  std::unique_ptr<toolkit::Widget> list(const doc::Block& block);
  std::unique_ptr<toolkit::Widget> quote(const doc::Block& block);

  // Text of a fixed size (list markers, a code panel's language) scaled with the zoom.
  void setTextScale(float scale) { textScale_ = scale; }

 private:
  void wireLinks(toolkit::Segments& segments) const;

  const doc::Doc& doc_;
  Palette& pal_;
  toolkit::Window* win_;
  LinkFunc onLink_;
  float textScale_ = 1;
};

// Markdown as the document view shows it: strikethrough as plain text, a footnote reference as
// its label in brackets.
std::string shownMarkdown(std::string_view markdown);
// The marker of item i of a list: a bullet, its number, or its task box.
std::string listMarker(const doc::Block& list, const doc::Item& item, std::size_t i);

// Monospace text in the helper size, word-wrapped: raw HTML and remote image lines.
std::unique_ptr<toolkit::RichText> plainBlock(std::string text);
// A line of code that could not be highlighted: the same widget as plainBlock.
std::unique_ptr<toolkit::RichText> plainCodeLine(std::string text);
// A horizontal rule: a 1 x 1 rectangle in the "separator" colour that boxes stretch.
std::unique_ptr<toolkit::Widget> separator();

// The room around the document's blocks inside the scroll area: none above (blocks bring their
// own), some on the left and below, and on the right enough to keep text clear of the scroll bar.
inline constexpr toolkit::Insets kPageInsets{0, 16, 16, 24};
// The document's column of blocks with that room around it, ready to go into the scroll area.
std::unique_ptr<toolkit::Widget> page(std::unique_ptr<toolkit::Widget> content);

// The alignment of table column k from the block's alignments ("right", "center", else
// leading).
toolkit::Alignment columnAlignment(const doc::Block& table, std::size_t k);

}  // namespace pyx::gui
