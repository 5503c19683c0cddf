// The widgets of the document view: one widget per part of the shown document (parts.h), made
// by the one walk over its tree (part_walk.h). Headings in three sizes, the first two with a
// rule under them; paragraphs and definition terms as word-wrapped rich text; code as a
// highlighted panel; tables by content (toolkit::Table); lists with their bullets, numbers or
// task boxes beside each item's blocks; quotes with a bar; markers and bars on the right of text
// that reads right to left; definition descriptions indented; raw HTML as written in small
// monospace; thematic breaks as a line; notes with their numbers; alerts as a box with a bar in
// their colour under a title line with their icon; front matter as a dimmed card of keys and
// values. Blocks nest to any depth the parser makes. Each block kind has its space above and below.
// Every text piece carries its join for copying (PieceLeads), so that copying made widgets gives
// what partText() gives.
//
// Colours: shapes take the colour that the current theme gives a role when they are made;
// text names its colour role, and token colours of code are registered in the palette, which
// the window's HighlightTheme answers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/palette.h"
#include "gui/part_walk.h"
#include "gui/parts.h"
#include "toolkit/layouts.h"
#include "toolkit/rich_text.h"
#include "toolkit/widget.h"

namespace pyx::gui {

// What a click on a link does, given its address.
using LinkFunc = std::function<void(const std::string& url)>;
// What a code panel's copy button does with the code.
using CopyFunc = std::function<void(const std::string& text)>;

class PartWidgets {
 public:
  // The palette must outlive every widget made (the window's palette does).
  PartWidgets(WalkContext context, Palette& pal, LinkFunc onLink, CopyFunc onCopy);

  std::unique_ptr<toolkit::Widget> make(const Part& part);

  // Text of a fixed size (list markers, a code panel's language) scaled with the zoom.
  void setTextScale(float scale) { textScale_ = scale; }
  float textScale() const { return textScale_; }

  const WalkContext& context() const { return context_; }
  Palette& palette() const { return pal_; }
  const LinkFunc& onLink() const { return onLink_; }
  const CopyFunc& onCopy() const { return onCopy_; }

 private:
  WalkContext context_;
  Palette& pal_;
  LinkFunc onLink_;
  CopyFunc onCopy_;
  float textScale_ = 1;
};

// Lines of running text (paragraphs, items, quotes, cells) stand this many times their text
// size apart, for easy reading; code, set tighter as pages set it, this many.
inline constexpr float kTextLineSpacing = 1.5f;
inline constexpr float kCodeLineSpacing = 1.4f;

// Monospace text in the helper size, word-wrapped, in a colour role: front matter
// without keys.
std::unique_ptr<toolkit::RichText> plainBlock(std::string text,
                                              std::string colorName = "foreground");
// A horizontal rule: a 1 x 1 rectangle in the "separator" colour that boxes stretch.
std::unique_ptr<toolkit::Widget> separator();
// Whether a panel's lines take the colours of their language (named, or guessed from the code)
// or stay as written: raw HTML is shown as text, not as highlighted markup.
enum class CodeColours : std::uint8_t { Highlighted, Plain };
// A code panel: the language and a copy button on top when it names a language, the lines
// below, highlighted when they first come into view. The first line copies with `lead`.
std::unique_ptr<toolkit::Widget> codePanel(std::string_view lang, std::string code,
                                           const PartWidgets& widgets, PieceLeads::Lead lead,
                                           CodeColours colours = CodeColours::Highlighted);

// The room around the document's blocks inside the scroll area: none above (blocks bring their
// own), some on the left and below, and on the right enough to keep text clear of the scroll bar.
inline constexpr toolkit::Insets kPageInsets{0, 16, 16, 24};
// The document's column of blocks with that room around it, ready to go into the scroll area.
std::unique_ptr<toolkit::Widget> page(std::unique_ptr<toolkit::Widget> content);

}  // namespace pyx::gui
