#include "gui/fonts.h"

#include <algorithm>
#include <vector>

#include "doc/text.h"
#include "toolkit/settings.h"

namespace pyx::gui {

namespace tk = toolkit;

FontNeeds fontNeedsOf(const doc::ParsedDoc& doc) {
  FontNeeds use;
  int size = -1;  // of the heading being walked, or -1
  std::string headings;
  md::walk(doc.tree.root(), [&](const md::Node* n, bool entering) {
    switch (n->kind) {
      case md::NodeKind::Heading:
        size = entering ? std::clamp(n->level(), 1, 6) - 1 : -1;
        if (size < 0) return true;
        use.heading[size] = true;
        for (const md::Segment& line : n->lines()) md::appendSegment(headings, line, doc.source);
        return true;
      case md::NodeKind::CodeSpan:
        if (entering && size >= 0) use.codeInHeading[size] = true;
        return false;
      case md::NodeKind::Emphasis:
        if (entering && size >= 0) use.emphasisInHeading[size] = true;
        return true;
      case md::NodeKind::FencedCode:
        if (entering && !doc::trimSpace(n->language()).empty()) use.languageLabel = true;
        return false;
      case md::NodeKind::IndentedCode:
      case md::NodeKind::HTMLBlock:
      case md::NodeKind::Text:
        return false;
      default:
        return true;
    }
  });
  use.headingCodePoints = codePointsOf(headings);
  return use;
}

// The fonts the document view draws with, at the theme's sizes: every face of running text at
// the body size (emphasis, strong and code nest in any way), code and captions, and the
// headings' faces for the heading sizes the document has. A face first met while scrolling
// would build the atlas again mid-scroll.
void prepareFonts(tk::TextMeasurer& fonts, const FontNeeds& use,
                  std::span<const char32_t> codePoints, const TextSizes& sizes, bool forgetOthers) {
  using tk::FontFace;
  std::vector<tk::FontKey> running = {
      {FontFace::Sans, sizes.text},       {FontFace::SansBold, sizes.text},
      {FontFace::SansItalic, sizes.text}, {FontFace::SansBoldItalic, sizes.text},
      {FontFace::Mono, sizes.text},       {FontFace::MonoBold, sizes.text},
      {FontFace::MonoItalic, sizes.text}, {FontFace::MonoBoldItalic, sizes.text},
      {FontFace::Mono, sizes.helper},     {FontFace::Sans, sizes.helper},
  };
  if (use.languageLabel) running.push_back({FontFace::Mono, sizes.caption});
  // The window's own labels, chooser and menus, at the application's text size, which the
  // document's reading sizes no longer share; the contents list sets its title and top
  // headings bold.
  running.push_back({FontFace::Sans, tk::themeSize("text")});
  running.push_back({FontFace::SansBold, tk::themeSize("text")});
  std::vector<tk::FontKey> headings;
  for (int i = 0; i < 6; ++i) {
    if (!use.heading[i]) continue;
    headings.push_back({FontFace::SansBold, sizes.heading[i]});
    if (use.codeInHeading[i]) headings.push_back({FontFace::MonoBold, sizes.heading[i]});
    if (use.emphasisInHeading[i]) headings.push_back({FontFace::SansBoldItalic, sizes.heading[i]});
  }
  // The view's own marks, which a document's bytes may not hold: list markers, task boxes, the
  // way back from a note, the ellipsis of cut text.
  static constexpr char32_t kMarks[] = {U'\u2022', U'\u2026', U'\u2190',
                                        U'\u21A9', U'\u2610', U'\u2611'};
  auto withMarks = [](std::span<const char32_t> characters) {
    std::vector<char32_t> out(characters.begin(), characters.end());
    for (char32_t c : kMarks) {
      auto at = std::lower_bound(out.begin(), out.end(), c);
      if (at == out.end() || *at != c) out.insert(at, c);
    }
    return out;
  };
  std::vector<char32_t> all = withMarks(codePoints);
  std::vector<char32_t> inHeadings = withMarks(use.headingCodePoints);
  fonts.prepare({running, all, headings, inHeadings}, forgetOthers);
}

}  // namespace pyx::gui
