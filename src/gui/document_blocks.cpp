#include "gui/document_blocks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pyx::gui {

namespace {

namespace tk = toolkit;

// Proportions of the window's fonts: a line is this many times its text size high, and an
// average character this many times its size wide.
constexpr float kLineHeight = 1.4f;
constexpr float kSansAdvance = 0.52f;
constexpr float kMonoAdvance = 0.6f;
// Room the widgets of each kind add around their text (insets, panels, rules, spacing).
constexpr float kTextInsets = 4;
constexpr float kParagraphBelow = 10;
constexpr float kCodePanel = 18 + 14;
constexpr float kCodeHeader = 30;
constexpr float kCellRoom = 12 + 4 + 6;
constexpr float kTableAround = 14;
constexpr float kRuleBlock = 23;
constexpr float kQuoteIndent = 15;
constexpr float kNestedIndent = 20;
constexpr float kPadding = 6;
constexpr float kFootnoteRule = 27;

// Lines of a text wrapped at a width, each hard line at least one line.
float lineCount(std::string_view text, float width, float size, float advance) {
  float perLine = std::max(1.0f, std::floor(width / (size * advance)));
  float lines = 0;
  for (;;) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    lines += std::max(1.0f, std::ceil(static_cast<float>(line.size()) / perLine));
    if (nl == std::string_view::npos || nl + 1 == text.size()) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

float textHeight(std::string_view text, float width, float size, float advance) {
  return lineCount(text, width, size, advance) * size * kLineHeight + kTextInsets;
}

}  // namespace

TextSizes TextSizes::of(const tk::Theme& theme) {
  auto get = [&](std::string_view name, float fallback) {
    float v = theme.size(name);
    return v > 0 ? v : fallback;
  };
  return {get("text", 14), get("helperText", 12), get("headingText", 24), get("subHeadingText", 18),
          get("captionText", 11)};
}

float estimateHeight(const doc::Block& b, float width, const TextSizes& sizes) {
  width = std::max(width, 40.0f);
  switch (b.kind) {
    case doc::Kind::Heading: {
      float size = b.level <= 1 ? sizes.heading : b.level <= 3 ? sizes.subHeading : sizes.text;
      float above = b.level <= 1 ? 8 : 20;
      float rule = b.level <= 2 ? 5 : 0;
      return textHeight(b.text, width, size, kSansAdvance) + above + 8 + rule;
    }
    case doc::Kind::Paragraph:
      return textHeight(b.text.empty() ? b.src : b.text, width, sizes.text, kSansAdvance) +
             kParagraphBelow;
    case doc::Kind::Code:
    case doc::Kind::FrontMatter: {  // drawn as code for now
      std::string_view code = b.code;
      if (code.ends_with('\n')) code.remove_suffix(1);
      // The last line of highlighted code is blank.
      float lines = lineCount(code, width - 24, sizes.helper, kMonoAdvance) + 1;
      return lines * (sizes.helper * kLineHeight + kTextInsets) + kCodePanel +
             (b.lang.empty() ? 0 : kCodeHeader);
    }
    case doc::Kind::Table: {
      std::size_t cols = std::max<std::size_t>(1, b.header.size());
      float cell = width / static_cast<float>(cols);
      float rowHeight = sizes.text * kLineHeight + kCellRoom;
      float longest = 0;
      for (const auto& row : b.rows) {
        for (const std::string& c : row) longest = std::max(longest, static_cast<float>(c.size()));
      }
      // Cells of a grid are as high as its highest.
      float lines = std::max(1.0f, std::ceil(longest * sizes.text * kSansAdvance / cell));
      return static_cast<float>(b.rows.size() + (b.header.empty() ? 0 : 1)) *
                 (rowHeight + (lines - 1) * sizes.text * kLineHeight) +
             kTableAround;
    }
    case doc::Kind::List: {
      float h = kParagraphBelow;
      for (const doc::Item& item : b.items) {
        h += textHeight(item.src, width - 30, sizes.text, kSansAdvance) + kPadding;
        for (const doc::Block& nested : item.blocks) {
          h += estimateHeight(nested, width - kNestedIndent, sizes) + kPadding + 2;
        }
      }
      return h;
    }
    case doc::Kind::Quote:
    case doc::Kind::Alert: {  // drawn as a quote for now
      float h = 12;
      for (const doc::Block& child : b.children) {
        h += estimateHeight(child, width - kQuoteIndent, sizes) + kPadding;
      }
      return h;
    }
    case doc::Kind::Rule:
      return kRuleBlock;
    case doc::Kind::HTML:
      return textHeight(b.html, width, sizes.helper, kMonoAdvance) + kParagraphBelow;
  }
  return sizes.text * kLineHeight;
}

DocumentBlocks::DocumentBlocks(std::shared_ptr<const doc::Doc> doc, Palette& pal, tk::Window* win,
                               LinkFunc onLink, std::shared_ptr<const tk::Theme> theme)
    : doc_(std::move(doc)),
      renderer_(*doc_, pal, win, std::move(onLink)),
      theme_(std::move(theme)) {
  footnoteTitle_.kind = doc::Kind::Paragraph;
  footnoteTitle_.text = "Footnotes";
}

std::size_t DocumentBlocks::count() const {
  return renderer_.partCount();
}

std::unique_ptr<tk::Widget> DocumentBlocks::make(std::size_t index) {
  return renderer_.part(index);
}

void DocumentBlocks::made(std::size_t index, tk::Widget& /*block*/) {
  if (onMade_) onMade_(index);
}

const doc::Block* DocumentBlocks::blockOf(std::size_t index) const {
  std::size_t blocks = doc_->blocks.size();
  if (index < blocks) return &doc_->blocks[index];
  if (index == blocks + 1) return &footnoteTitle_;
  if (index > blocks + 1 && index - blocks - 2 < doc_->footnotes.size()) {
    return &doc_->footnotes[index - blocks - 2];
  }
  return nullptr;
}

float DocumentBlocks::estimate(std::size_t index, float width) const {
  TextSizes sizes = TextSizes::of(*theme_);
  std::size_t blocks = doc_->blocks.size();
  if (index < blocks) return estimateHeight(doc_->blocks[index], width, sizes);
  if (index == blocks) return kFootnoteRule;
  if (index == blocks + 1) return sizes.text * kLineHeight + kTextInsets + kParagraphBelow;
  std::size_t note = index - blocks - 2;
  if (note < doc_->footnotes.size()) return estimateHeight(doc_->footnotes[note], width, sizes);
  return 0;
}

tk::WidgetList DocumentBlocks::lazyBlocks(const std::shared_ptr<DocumentBlocks>& source) {
  tk::WidgetList out;
  std::size_t n = source->count();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::make_unique<LazyBlock>(source, i));
  return out;
}

}  // namespace pyx::gui
