/*
 * Makes widgets from the blocks of a document. A part index picks a block or a piece of the
 * footnote section, block chooses the builder for its kind, and the result is wrapped in the
 * padding that kSpacing holds for that kind; headings and image lines skip that step because they
 * bring their own. Text written as Markdown passes through richText, which rewrites what the view
 * shows differently, converts the rest and connects the links. Raw HTML goes through plainBlock
 * instead, which interprets nothing.
 */
#include "gui/block_renderer.h"

#include <re2/re2.h>

#include <array>

#include "gui/links.h"
#include "toolkit/markdown_segments.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

// Compiled once, only read afterwards.
const RE2& strikethroughPattern() {
  // The struck text may hold no tilde, so "~~a~b~~" does not match and stays as written.
  static const RE2 kPattern("~~([^~]+)~~");
  return kPattern;
}

const RE2& footnoteReferencePattern() {
  static const RE2 kPattern(R"(\[\^([^\]]+)\])");
  return kPattern;
}

// Space above and below each kind of block. Headings and image lines carry their own.
struct Spacing {
  doc::Kind kind;
  float top;
  float bottom;
};

constexpr std::array kSpacing = {
    Spacing{doc::Kind::Paragraph, 0, 10}, Spacing{doc::Kind::Code, 2, 12},
    Spacing{doc::Kind::Table, 2, 12},     Spacing{doc::Kind::List, 0, 10},
    Spacing{doc::Kind::Quote, 0, 12},     Spacing{doc::Kind::Rule, 10, 12},
    Spacing{doc::Kind::HTML, 0, 10},
};

// A kind without a row comes back unpadded. Front matter and alerts have none, which is why block
// passes Code and Quote for them.
std::unique_ptr<tk::Widget> spaced(doc::Kind kind, std::unique_ptr<tk::Widget> inner) {
  for (const Spacing& s : kSpacing) {
    if (s.kind == kind) return tk::padded({s.top, s.bottom, 0, 0}, std::move(inner));
  }
  return inner;
}

// Heading sizes and what sets them apart, by level.
struct HeadingLook {
  const char* sizeName;
  bool rule;         // a separator under the text
  float above;       // space above the heading
  bool plainColour;  // body-size headings take the body text colour
};

// Levels below 1 look like level 1. From level 4 down the size is that of body text, and bold type
// and the space above set the heading apart.
HeadingLook headingLook(std::int64_t level) {
  if (level <= 1) return {"headingText", true, 8, false};
  if (level == 2) return {"subHeadingText", true, 20, false};
  if (level == 3) return {"subHeadingText", false, 20, false};
  return {"text", false, 20, true};
}

constexpr float kHeadingBelow = 8;
constexpr float kRuleGap = 4;  // between a heading and its rule

// The rule of the footnote section and the space around it.
constexpr tk::Insets kFootnoteRule{16, 10, 0, 0};

}  // namespace

BlockRenderer::BlockRenderer(const doc::Doc& doc, Palette& pal, tk::Window* win, LinkFunc onLink)
    : doc_(doc), pal_(pal), win_(win), onLink_(std::move(onLink)) {
  // An empty function would throw when called, so the default is put in here, before any link is
  // connected to it.
  if (!onLink_) {
    onLink_ = [](const std::string& url) { static_cast<void>(openWebAddress(url)); };
  }
}

tk::WidgetList BlockRenderer::build() {
  tk::WidgetList out;
  std::size_t n = partCount();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(part(i));
  return out;
}

// The 2 stands for the rule and the title: 10 blocks and 3 footnotes make 15 parts.
std::size_t BlockRenderer::partCount() const {
  return doc_.blocks.size() + (doc_.footnotes.empty() ? 0 : doc_.footnotes.size() + 2);
}

// The index must be below partCount: without footnotes, the index just past the blocks would still
// give a rule. With 10 blocks, part 10 is the rule, part 11 the title and part 12 footnote 0 (12 -
// 10 - 2).
std::unique_ptr<tk::Widget> BlockRenderer::part(std::size_t index) {
  std::size_t blocks = doc_.blocks.size();
  if (index < blocks) return block(doc_.blocks[index]);
  if (index == blocks) return tk::padded(kFootnoteRule, separator());
  if (index == blocks + 1) {
    doc::Block title;
    title.kind = doc::Kind::Paragraph;
    title.src = "**Footnotes**";
    return block(title);
  }
  return block(doc_.footnotes.at(index - blocks - 2));
}

std::unique_ptr<tk::Widget> BlockRenderer::block(const doc::Block& b) {
  switch (b.kind) {
    case doc::Kind::Heading:
      return heading(b);
    case doc::Kind::Paragraph:
      // The image test comes first, since richText would accept the same source as ordinary text.
      // An image is returned without spaced, as it has its own spacing.
      if (auto image = standaloneImage(b.src)) return image;
      return spaced(b.kind, richText(b.src));
    case doc::Kind::Code:
      return spaced(b.kind, code(b));
    case doc::Kind::FrontMatter:  // for now its raw lines, as code in its language
      return spaced(doc::Kind::Code, code(b));
    case doc::Kind::Table:
      return spaced(b.kind, table(b));
    case doc::Kind::List:
      return spaced(b.kind, list(b));
    case doc::Kind::Quote:
      return spaced(b.kind, quote(b));
    case doc::Kind::Alert:  // for now as the quote it is written as
      return spaced(doc::Kind::Quote, quote(b));
    case doc::Kind::Rule:
      return spaced(b.kind, separator());
    case doc::Kind::HTML: {
      // The lines as written; the final line end would only add an empty line.
      std::string_view html = b.html;
      // The order matters: "\r" is at the end only once "\n" is gone, so "<hr>\r\n" becomes
      // "<hr>". One line end at most is removed; earlier blank lines stay.
      if (html.ends_with('\n')) html.remove_suffix(1);
      if (html.ends_with('\r')) html.remove_suffix(1);
      return spaced(b.kind, plainBlock(std::string(html)));
    }
  }
  // Reached only by a kind value that no case names; it is shown as a paragraph.
  return spaced(doc::Kind::Paragraph, richText(b.src));
}

// The rewriting has to come before the conversion, because it works on the Markdown markers
// themselves. Links are connected on the finished segments.
std::unique_ptr<tk::RichText> BlockRenderer::richText(std::string_view markdown) {
  auto rt = tk::richTextFromMarkdown(shownMarkdown(markdown));
  wireLinks(rt->segments());
  rt->setWrapping(tk::Wrapping::Word);
  return rt;
}

std::string shownMarkdown(std::string_view markdown) {
  std::string text(markdown);
  // Most paragraphs have neither: skip the matching for them.
  if (text.find("~~") != std::string::npos) {
    // \1 is the text between the markers: "a ~~b~~ c" becomes "a b c".
    RE2::GlobalReplace(&text, strikethroughPattern(), R"(\1)");
  }
  if (text.find("[^") != std::string::npos) {
    // The label is kept and the caret dropped: "[^1]" becomes "[1]".
    RE2::GlobalReplace(&text, footnoteReferencePattern(), R"([\1])");
  }
  return text;
}

void BlockRenderer::wireLinks(tk::Segments& segments) const {
  for (auto& s : segments) {
    if (auto* link = s->as<tk::HyperlinkSegment>()) {
      link->onTapped = onLink_;
    } else if (auto* list = s->as<tk::ListSegment>()) {
      // List items hold segment lists of their own, so links in them, nested lists included, are
      // reached by recursion.
      for (tk::Segments& item : list->items) wireLinks(item);
    }
  }
}

std::unique_ptr<tk::Widget> BlockRenderer::heading(const doc::Block& b) {
  std::unique_ptr<tk::RichText> w;
  if (b.text.empty()) {
    // Nothing but raw HTML or an autolink: show the source rather than nothing.
    tk::Segments one;
    // Put in as a plain text segment, not converted, so the markup characters stay visible. The
    // loop below styles it like any other heading.
    one.push_back(std::make_unique<tk::TextSegment>(b.src, tk::TextStyle{}));
    w = std::make_unique<tk::RichText>(std::move(one));
  } else {
    w = richText(b.src);
  }
  HeadingLook look = headingLook(b.level);
  // The look is laid over the converted segments, replacing the size the conversion gave them, so
  // a heading's size depends on b.level alone.
  for (auto& s : w->segments()) {
    if (auto* t = s->as<tk::TextSegment>()) {
      t->style.sizeName = look.sizeName;
      t->style.bold = true;
      if (look.plainColour) t->style.colorName = "foreground";
    }
  }
  // The styles were changed directly in the segment list, so the widget has to be told to take
  // them up.
  w->refresh();
  std::unique_ptr<tk::Widget> inner = std::move(w);
  if (look.rule) {
    // The rule goes inside the heading's padding: text, a gap of 4, the rule, then the 8 below.
    inner = tk::vbox(tk::widgets(std::move(inner), tk::padded({kRuleGap, 0, 0, 0}, separator())));
  }
  return tk::padded({look.above, kHeadingBelow, 0, 0}, std::move(inner));
}

// The text becomes a segment directly, without Markdown conversion, so characters such as * and <
// show as written.
std::unique_ptr<tk::RichText> plainBlock(std::string text) {
  tk::TextStyle style;
  style.monospace = true;
  style.sizeName = "helperText";
  tk::Segments one;
  one.push_back(std::make_unique<tk::TextSegment>(std::move(text), std::move(style)));
  auto rt = std::make_unique<tk::RichText>(std::move(one));
  rt->setWrapping(tk::Wrapping::Word);
  return rt;
}

std::unique_ptr<tk::RichText> plainCodeLine(std::string text) {
  return plainBlock(std::move(text));
}

std::unique_ptr<tk::Widget> page(std::unique_ptr<tk::Widget> content) {
  return tk::padded(kPageInsets, std::move(content));
}

std::unique_ptr<tk::Widget> separator() {
  auto line = std::make_unique<tk::Rectangle>(tk::themeColor("separator"));
  // The minimum keeps the line visible in a layout that gives it no extra room in one direction.
  line->setMinSize({1, 1});
  return line;
}

}  // namespace pyx::gui
