// What the parts of one rendering share: the style, the source the tree refers to, how colours
// are written, and the base for relative targets. Internal to the renderer.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/highlight.h"
#include "markdown/node.h"
#include "termrender/colour.h"
#include "termrender/style.h"
#include "termrender/termrender.h"
#include "termrender/wrap.h"

namespace pyx::termrender {

// What the renderer parses: GFM and definition lists; footnotes are the pre-pass's.
inline constexpr md::Extensions kExtensions{.tables = true,
                                            .strikethrough = true,
                                            .autolinks = true,
                                            .taskLists = true,
                                            .footnotes = false,
                                            .definitionLists = true,
                                            .alerts = true,
                                            .frontMatter = true,
                                            .emojiShortcodes = true};

// The look of each kind of code token in code blocks.
using CodeLooks = std::array<TextStyle, highlight::kTokenTypeCount>;

struct Context {
  const Style& style;
  std::string_view source;
  ColourMode mode;
  std::string_view base;
  TextStyle document;  // the look of plain text
  // Where links are recorded; none when the rendering records nothing.
  RenderNotes* notes = nullptr;
  // Relative link targets are shown as written; the notes hold them joined to the base.
  bool targetsAsWritten = false;
  std::uint32_t linkCount = 0;  // links recorded so far, by every piece of the rendering
  // A task box that its list item already shows as its marker.
  const md::Node* shownTaskBox = nullptr;
  // Worked out at the first code block, then kept for the rest of the rendering.
  std::optional<CodeLooks> codeLooks = {};
  // Sizes the pictures drawn in place of images; none draws none.
  const PictureSizer* pictures = nullptr;
  // Columns free for a picture in the paragraph being laid out; 0 where none may stand (headings,
  // tables).
  int pictureColumns = 0;

  // The cells of the picture an image with this destination shows as; none keeps its text.
  std::optional<PictureCells> picture(std::string_view destination) const;

  // Records a link to `target` and returns its number (from 1); 0 when nothing is recorded.
  std::uint32_t addLink(std::string_view target) {
    if (!notes) return 0;
    notes->links.add(target);
    return ++linkCount;
  }

  TextStyle look(const TextStyle& outer, Element element) const {
    return inherit(outer, style[element]);
  }
  // Text in the document's look with its escape sequences, reset at the end.
  std::string styled(std::string_view text) const;
  std::string styled(std::string_view text, const TextStyle& look) const;
};

// Appends the inline content of `parent` (its children) as spans, starting from `outer`.
void collectInlines(const md::Node* parent, const TextStyle& outer, Context& context,
                    std::vector<Span>& spans);

// The text of an inline container (a heading, an image's description) without looks: escapes
// and references resolved, line breaks as spaces, controls made visible.
std::string plainText(const md::Node* node, std::string_view source);

// Whether a link target is relative to the document: no scheme, and neither a path from the
// root, a fragment nor a query.
bool isRelativeTarget(std::string_view target);

// A link or image target as shown: escapes resolved and, when relative, joined to the base.
std::string shownTarget(std::string_view rawTarget, std::string_view base);

// The look of every code token in the context's style: the highlighter's colours on the code
// block's background, kept readable on it.
CodeLooks codeLooks(const Context& context);

// The lines of a code block: highlighted, tabs expanded, broken at `width` columns. Line i of the
// code comes from `lineStarts[i]` in the source, when it is given.
void codeBlockLines(std::string_view code, std::string_view language,
                    std::span<const std::size_t> lineStarts, int width, Context& context,
                    std::vector<Line>& out);

// The lines of a table drawn with box-drawing borders within `width` columns.
void tableLines(const md::Node* table, int width, Context& context, std::vector<Line>& out);

}  // namespace pyx::termrender
