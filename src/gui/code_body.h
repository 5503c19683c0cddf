// Internal to the document view: the body of a code panel. Its lines are made as plain text
// when the document is built, so that showing a long document does not wait for every code
// block to be tokenised; the first time the body comes into view its lines take their
// highlighted segments. Colours do not change what a line measures, so the layout
// stays as it was.
#pragma once

#include <optional>
#include <string>

#include "gui/palette.h"
#include "highlight/highlight.h"
#include "toolkit/container.h"
#include "toolkit/rich_text.h"

namespace pyx::gui::detail {

// One line of code: a word-wrapped rich text whose segments can be replaced by segments of
// the same text without measuring anything above it again.
class CodeLine final : public toolkit::RichText {
 public:
  explicit CodeLine(toolkit::Segments segments);
  void recolour(toolkit::Segments segments);

  // The line as written: an empty line shows a space but copies as nothing.
  void setWritten(std::string text) { written_ = std::move(text); }
  std::string plainText() const override { return written_ ? *written_ : RichText::plainText(); }

 private:
  std::optional<std::string> written_;
};

class CodeBody final : public toolkit::Container {
 public:
  // The palette must outlive the body (the window's palette does).
  CodeBody(std::string lang, std::string code, const highlight::Style& style, Palette& pal);

  bool highlighted() const { return highlighted_; }
  const std::string& code() const { return code_; }
  // Gives the lines their token colours, once; done when the body first comes into view.
  void highlight();
  // The lines stay as they are made, without token colours.
  void keepPlain() { highlighted_ = true; }

  void prepareView(const toolkit::Rect& visible) override;

 private:
  std::string lang_;
  std::string code_;
  const highlight::Style& style_;
  Palette& pal_;
  bool highlighted_ = false;
};

// The segments of a text segment of code, coloured through the palette.
std::unique_ptr<toolkit::TextSegment> codeSegment(std::string text,
                                                  std::optional<toolkit::Color> colour,
                                                  Palette& pal);

// The code split into lines of coloured segments: every line feed ends a line and the end of
// the code one more; an empty line holds one space. None when the code cannot be tokenised.
std::optional<std::vector<toolkit::Segments>> tokenLines(std::string_view lang,
                                                         std::string_view code,
                                                         const highlight::Style& style,
                                                         Palette& pal);

// The same lines without colours: what a body shows until it is highlighted.
std::vector<toolkit::Segments> plainLines(std::string_view code, Palette& pal);

// The style for code under the theme applied now: "github" when it is light, "monokai" when it
// is dark.
const highlight::Style& codeStyle();

}  // namespace pyx::gui::detail
