/*
 * Edits one line of UTF-8 text. cursor_ and anchor_ are byte offsets on code-point boundaries, and
 * the selection is what lies between them, empty when they are equal. Keys and clicks change these
 * offsets, edits go through replaceSelection(), and layout() then rebuilds layout_ and scrollX_.
 * draw() and mouseDown() rely on those two, so a change must ask for a new layout.
 */
#include "toolkit/entry.h"

#include <algorithm>

#include "sys/utf8.h"
#include "toolkit/clipboard.h"
#include "toolkit/context.h"
#include "toolkit/draw_context.h"

namespace pyx::toolkit {

namespace {

// The byte where the code point before `at` starts.
std::uint32_t previousChar(std::string_view text, std::uint32_t at) {
  if (at == 0) return 0;
  // Steps back over continuation bytes (binary 10xxxxxx). In "aé", three bytes long, going back
  // from 3 passes the second byte of "é" at 2 and stops at its first byte, 1.
  --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The byte after the code point at `at`.
std::uint32_t nextChar(std::string_view text, std::uint32_t at) {
  if (at >= text.size()) return static_cast<std::uint32_t>(text.size());
  sys::DecodedChar d = sys::decodeUTF8(text.substr(at));
  // Moves at least one byte even on malformed text, so loops that call this always end.
  return at + static_cast<std::uint32_t>(std::max<std::size_t>(1, d.length));
}

// The width of the first `bytes` bytes of a one-line layout.
float widthTo(const TextLayout& layout, std::uint32_t bytes) {
  TextMeasurer& m = context().measurer();
  float x = 0;
  for (const GlyphRun& run : layout.runs) {
    if (bytes <= run.begin) break;
    if (bytes >= run.end) {
      x = run.x + run.width;
      continue;
    }
    // The offset falls inside this run: its start plus the advances of the characters before the
    // offset. Malformed bytes are measured as U+FFFD.
    x = run.x;
    std::string_view text = run.text;
    for (std::size_t pos = 0; pos < bytes - run.begin && pos < text.size();) {
      sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
      x += m.glyph(run.font, d.valid ? d.codePoint : 0xFFFD).advance;
      pos += std::max<std::size_t>(1, d.length);
    }
    break;
  }
  return x;
}

}  // namespace

Entry::Entry() = default;

Entry::~Entry() {
  if (focused()) context().setFocusedEntry(nullptr);
}

void Entry::setText(std::string text) {
  text_ = std::move(text);
  // Both offsets must move, as the old ones could lie past the end of the new text. The change
  // callback is not called from here.
  cursor_ = anchor_ = static_cast<std::uint32_t>(text_.size());
  refresh();
}

void Entry::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  refresh();
}

void Entry::focus() {
  context().setFocusedEntry(this);
  requestLayout();
}

bool Entry::focused() const {
  return context().focusedEntry() == this;
}

void Entry::submit() {
  if (onSubmitted_) {
    // Copies, so the callback may replace the text or the callback itself while it runs.
    auto fn = onSubmitted_;
    std::string text = text_;
    fn(text);
  }
}

void Entry::unfocus() {
  if (focused()) context().setFocusedEntry(nullptr);
  anchor_ = cursor_;
  requestLayout();
}

void Entry::edited() {
  refresh();
  if (onChanged_) {
    auto fn = onChanged_;
    std::string text = text_;
    // Captures copies rather than the entry, since a deferred callback may run after further edits
    // or after the entry is gone.
    context().runSoon([fn, text] { fn(text); });
  }
}

void Entry::replaceSelection(std::string_view with) {
  // The anchor may be on either side of the cursor. In "hello" with cursor 4 and anchor 1,
  // inserting "a" replaces bytes 1 to 4, giving "hao" with both offsets at 2.
  std::uint32_t from = std::min(cursor_, anchor_);
  std::uint32_t to = std::max(cursor_, anchor_);
  text_.replace(from, to - from, with);
  cursor_ = anchor_ = from + static_cast<std::uint32_t>(with.size());
  edited();
}

bool Entry::key(const KeyEvent& event) {
  const std::string& k = event.name;
  bool selected = cursor_ != anchor_;
  auto move = [&](std::uint32_t to) {
    cursor_ = to;
    // With shift the anchor stays, so the selection grows or shrinks with the cursor.
    if (!event.shift) anchor_ = to;
    requestLayout();
  };
  if (k == "Return") {
    // Gives up the keyboard before submitting, so that a callback which focuses an entry has the
    // last word.
    unfocus();
    context().runSoon([this] { submit(); });
  } else if (k == "Escape") {
    unfocus();
  } else if (k == "BackSpace") {
    // Selects the character before the cursor so that the next call removes it; at the start of
    // the text the range stays empty.
    if (!selected) anchor_ = previousChar(text_, cursor_);
    replaceSelection({});
  } else if (k == "Delete") {
    if (!selected) anchor_ = nextChar(text_, cursor_);
    replaceSelection({});
  } else if (k == "left") {
    // Without shift, an existing selection collapses to its left edge instead of moving a
    // character on.
    move(selected && !event.shift ? std::min(cursor_, anchor_) : previousChar(text_, cursor_));
  } else if (k == "right") {
    move(selected && !event.shift ? std::max(cursor_, anchor_) : nextChar(text_, cursor_));
  } else if (k == "Home") {
    move(0);
  } else if (k == "End") {
    move(static_cast<std::uint32_t>(text_.size()));
  } else if (k == "ctrl+a") {
    anchor_ = 0;
    cursor_ = static_cast<std::uint32_t>(text_.size());
    requestLayout();
  } else if (k == "ctrl+c" || k == "ctrl+x") {
    if (selected) {
      std::uint32_t from = std::min(cursor_, anchor_);
      context().clipboard().setContent(text_.substr(from, std::max(cursor_, anchor_) - from));
      if (k == "ctrl+x") replaceSelection({});
    }
  } else if (k == "ctrl+v") {
    // One line: line ends of the pasted text become spaces.
    std::string pasted = context().clipboard().content();
    std::replace_if(
        pasted.begin(), pasted.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    replaceSelection(pasted);
  } else if (event.typed()) {
    replaceSelection(k);
  } else {
    // Tells the caller that the entry had no use for the key.
    return false;
  }
  return true;
}

FontKey Entry::font() const {
  return {FontFace::Sans, textSizeOf(TextStyle{}, theme())};
}

Size Entry::measureMinSize() {
  float pad = themeSize("innerPadding");
  FontKey f = font();
  FontMetrics m = context().measurer().metrics(f);
  return {f.size * 6 + 2 * pad, m.lineHeight + 2 * pad};
}

void Entry::invalidate() {
  shown_.clear();
}

void Entry::layoutText() {
  TextStyle style;
  if (text_.empty()) style.colorName = "placeholder";
  shown_.clear();
  shown_.push_back(std::make_unique<TextSegment>(text_.empty() ? placeholder_ : text_, style));
  TextLayoutOptions options;
  options.wrapping = Wrapping::Off;
  layout_ = layoutSegments(shown_, options, theme(), context().measurer());
}

void Entry::layout() {
  syncCaches();
  layoutText();
  // The cursor stays in view: the text moves left when it would leave the field.
  float room = std::max(0.0f, size().width - 2 * themeSize("innerPadding"));
  // An empty text must not be measured, because layout_ then holds the placeholder.
  float x = text_.empty() ? 0 : widthTo(layout_, cursor_);
  // With room 100 and the cursor at 130, scrollX_ becomes 30 and the cursor sits at the right
  // edge. If the text then shrinks to 110 with the cursor at its end, the last step lowers
  // scrollX_ to 10, so no gap opens on the right.
  if (x - scrollX_ > room) scrollX_ = x - room;
  if (x < scrollX_) scrollX_ = x;
  scrollX_ = std::max(0.0f, std::min(scrollX_, std::max(0.0f, layout_.size.width - room)));
}

void Entry::draw(DrawContext& ctx) const {
  Rect r{{}, size()};
  float radius = ctx.themeSize("inputRadius");
  float pad = ctx.themeSize("innerPadding");
  bool hasKeys = focused();
  ctx.fillRect(r, ctx.color("inputBackground"), radius);
  ctx.strokeRect(r, ctx.color(hasKeys ? "focus" : "inputBorder"), ctx.themeSize("inputBorder"),
                 radius);
  Point at{pad - scrollX_, (size().height - layout_.size.height) / 2};
  // Half the padding stays visible on each side, leaving space for the cursor bar when it stands
  // at the edge of the text area.
  ctx.pushClip(r.inset(pad / 2, 0));
  if (hasKeys && cursor_ != anchor_ && !text_.empty()) {
    float a = widthTo(layout_, std::min(cursor_, anchor_));
    float b = widthTo(layout_, std::max(cursor_, anchor_));
    // Filled before the text is drawn, so the glyphs stay on top.
    ctx.fillRect({{at.x + a, at.y}, {b - a, layout_.size.height}}, ctx.color("selection"));
  }
  ctx.text(layout_, at);
  if (hasKeys) {
    float x = at.x + (text_.empty() ? 0 : widthTo(layout_, cursor_));
    ctx.fillRect({{x, at.y}, {1, layout_.size.height}}, ctx.color("foreground"));
  }
  ctx.popClip();
}

bool Entry::mouseDown(const MouseEvent& event) {
  focus();
  // The cursor goes to the character boundary nearest the click.
  float x = event.position.x - absolutePosition().x - themeSize("innerPadding") + scrollX_;
  // Tries every boundary and keeps the nearest, the earlier one on a tie. With boundaries at 0, 8
  // and 16 and a click at 11, the distances are 11, 3 and 5, so the cursor goes after the first
  // character.
  std::uint32_t best = 0;
  float bestDistance = std::abs(x);
  for (std::uint32_t at = 0; at < text_.size();) {
    at = nextChar(text_, at);
    float d = std::abs(widthTo(layout_, at) - x);
    if (d < bestDistance) {
      best = at;
      bestDistance = d;
    }
  }
  cursor_ = anchor_ = text_.empty() ? 0 : best;
  requestLayout();
  return true;
}

}  // namespace pyx::toolkit
