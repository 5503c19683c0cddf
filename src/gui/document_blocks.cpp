/*
 * Builds the widgets of a parsed document's parts on demand and guesses the height of those not
 * built yet. DocumentBlocks is the source a column asks: make() passes the part on to PartWidgets,
 * while estimate() goes to estimateHeight(), which works from the part's kind, its byte and line
 * counts and the text sizes, without building anything. The sizes are read from the theme once, on
 * construction. The constants stand for the room the real widgets take, so a change to those
 * widgets' spacing belongs here too.
 */
#include "gui/document_blocks.h"

#include <algorithm>
#include <cmath>

#include "gui/part_text.h"
#include "gui/part_walk.h"
#include "sys/path.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;
using md::NodeKind;

// Proportions of the window's fonts: a heading's line is this many times its text size high
// (running text and code have their own spacing), and an average character this many times its
// size wide.
constexpr float kFontLine = 1.4f;
constexpr float kSansAdvance = 0.52f;
constexpr float kMonoAdvance = 0.6f;
// Room the widgets of each kind add around their text (insets, panels, rules, spacing).
constexpr float kTextInsets = 4;
constexpr float kParagraphBelow = 10;
constexpr float kCodePanel = 18 + 14;
constexpr float kCodeHeader = 30;
constexpr float kCellRoom = 12 + 5;
constexpr float kTableAround = 14;
constexpr float kRuleBlock = 23;
constexpr float kPadding = 6;
constexpr float kFootnoteRule = 27;

// Lines of `bytes` characters wrapped at a width, in `hardLines` hard lines.
float lineCount(float bytes, float hardLines, float width, float size, float advance) {
  // At width 760, size 14 and advance 0.52 a line holds floor(760 / 7.28) = 104 characters, so 250
  // bytes in one hard line make 3 lines. Bytes stand for characters, so text beyond ASCII comes
  // out somewhat too long. At least one character a line keeps the division below sound.
  float perLine = std::max(1.0f, std::floor(width / (size * advance)));
  return std::max(hardLines, std::ceil(bytes / perLine));
}

float textHeight(float bytes, float hardLines, float width, float size, float advance,
                 float spacing = kTextLineSpacing) {
  return lineCount(bytes, hardLines, width, size, advance) * size * spacing + kTextInsets;
}

}  // namespace

TextSizes TextSizes::of(const tk::Theme& theme) {
  auto get = [&](std::string_view name, float fallback) {
    float v = theme.size(name);
    // A size the theme does not give as positive leaves the default from TextSizes in place.
    return v > 0 ? v : fallback;
  };
  TextSizes out;
  out.text = get("text", out.text);
  out.helper = get("helperText", out.helper);
  out.caption = get("captionText", out.caption);
  for (int level = 1; level <= 6; ++level) {
    float& size = out.heading[level - 1];
    size = get(headingSize(level), size);
  }
  return out;
}

float estimateHeight(const Part& part, float width, const TextSizes& sizes) {
  // The floor of 40 keeps `width - 30` below at 10 or more.
  width = std::max(width, 40.0f);
  auto bytes = static_cast<float>(part.bytes);
  auto lines = static_cast<float>(std::max<std::uint32_t>(1, part.lines));
  switch (part.kind) {
    case PartKind::FootnoteRule:
      return kFootnoteRule;
    case PartKind::FootnoteTitle:
      return sizes.text * kTextLineSpacing + kTextInsets + kParagraphBelow;
    case PartKind::Footnote:
      return textHeight(bytes, 1, width - 30, sizes.text, kSansAdvance) + kPadding;
    case PartKind::Block:
      break;
  }
  // Only parts of kind Block get here; the footnote kinds have returned without touching `node`.
  switch (part.node->kind) {
    case NodeKind::Heading: {
      int level = part.node->level();
      float size = sizes.heading[std::clamp(level, 1, 6) - 1];
      float above = level <= 1 ? 8 : 20;
      float rule = level <= 2 ? 5 : 0;
      // A level 2 heading of 50 bytes at width 760 and size 21 fits one line: 21 * 1.4 + 4 for the
      // text, then 20 above, 8 below and 5 for the rule, 66.4 in all.
      return textHeight(bytes, 1, width, size, kSansAdvance, kFontLine) + above + 8 + rule;
    }
    case NodeKind::FencedCode:
    case NodeKind::IndentedCode:
    case NodeKind::HTMLBlock: {
      bool fenced = part.node->kind == NodeKind::FencedCode;
      // Highlighted code ends with a blank line; raw HTML does not.
      bool html = part.node->kind == NodeKind::HTMLBlock;
      // A fenced block of 10 source lines loses its 2 fences and gains the blank line: 8 + 1 = 9.
      // Wrapping of long lines is not counted.
      float code = std::max(1.0f, lines - (fenced ? 2 : 0)) + (html ? 0 : 1);
      // Each line of code is a widget of its own, so the text insets are added per line.
      return code * (sizes.helper * kCodeLineSpacing + kTextInsets) + kCodePanel +
             (part.node->language().empty() ? 0 : kCodeHeader);
    }
    case NodeKind::Table: {
      float rows = std::max(1.0f, lines - 1);  // the delimiter row shows as no row
      return rows * (sizes.text * kTextLineSpacing + kCellRoom) + kTableAround;
    }
    case NodeKind::List:
    case NodeKind::BlockQuote:
    case NodeKind::Alert:
    case NodeKind::DefinitionList:
      // Each source line counts as a hard line with padding of its own; the 30 allows for the
      // indent.
      return textHeight(bytes, lines, width - 30, sizes.text, kSansAdvance) + lines * kPadding +
             kParagraphBelow;
    case NodeKind::FrontMatter:
      return textHeight(bytes, lines, width - 30, sizes.helper, kMonoAdvance) + kParagraphBelow +
             2 * kTextInsets;
    case NodeKind::ThematicBreak:
      return kRuleBlock;
    default:
      return textHeight(bytes, 1, width, sizes.text, kSansAdvance) + kParagraphBelow;
  }
}

// widgets_ and sizes_ are set from the members doc_ and theme_, since the parameters have been
// moved from. That relies on both being declared before them in the class.
DocumentBlocks::DocumentBlocks(std::shared_ptr<const doc::ParsedDoc> doc,
                               std::shared_ptr<const Parts> parts, Palette& pal, LinkFunc onLink,
                               CopyFunc onCopy, std::shared_ptr<const tk::Theme> theme)
    : doc_(std::move(doc)),
      parts_(std::move(parts)),
      widgets_({doc_->source, sys::dirName(doc_->path)}, pal, std::move(onLink), std::move(onCopy)),
      theme_(std::move(theme)),
      sizes_(TextSizes::of(*theme_)) {}

std::size_t DocumentBlocks::count() const {
  return parts_->parts.size();
}

std::unique_ptr<tk::Widget> DocumentBlocks::make(std::size_t index) {
  // An index past the end throws here, while text() and estimate() answer it with an empty string
  // and 0.
  return widgets_.make(parts_->parts.at(index));
}

void DocumentBlocks::made(std::size_t index, tk::Widget& /*block*/) {
  if (onMade_) onMade_(index);
}

std::string DocumentBlocks::text(std::size_t index) const {
  if (index >= parts_->parts.size()) return {};
  return partText(parts_->parts[index], widgets_.context());
}

float DocumentBlocks::estimate(std::size_t index, float width) const {
  if (index >= parts_->parts.size()) return 0;
  return estimateHeight(parts_->parts[index], width, sizes_);
}

}  // namespace pyx::gui
