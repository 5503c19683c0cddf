#include "toolkit/rich_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sys/utf8.h"
#include "toolkit/context.h"
#include "toolkit/draw_context.h"
#include "toolkit/images.h"
#include "toolkit/text_measurer.h"

namespace pyx::toolkit {

namespace {

constexpr float kUnbounded = std::numeric_limits<float>::infinity();
// How many widths keep their wrapped lines: the width laid out and the width measured for.
constexpr std::size_t kCachedWidths = 2;

bool isRemote(std::string_view source) {
  std::size_t colon = source.find("://");
  return colon != std::string_view::npos && colon > 0 &&
         source.find_first_of("/?#") > colon;  // a scheme comes before any path character
}

// What a placeholder says of a picture it stands for: its description and its file name.
std::string captionOf(const ImageSegment& image) {
  std::string_view name = image.source;
  if (std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  std::string out = image.alternative;
  if (!name.empty()) {
    if (!out.empty()) out += "\n";
    out += name;
  }
  return out;
}

}  // namespace

RichText::RichText(Segments segments) : segments_(std::move(segments)) {}

RichText::~RichText() {
  for (auto& [segment, handle] : images_) {
    if (handle) handle->setOnFinished(nullptr);
  }
}

void RichText::setSegments(Segments segments) {
  segments_ = std::move(segments);
  refresh();
}

void RichText::setMarks(std::vector<TextMark> marks) {
  if (marks == marks_) return;
  marks_ = std::move(marks);
  requestLayout();  // only a redraw: nothing measures differently
}

void RichText::setCopyLead(std::string separator, std::string prefix) {
  copySeparator_ = std::move(separator);
  copyPrefix_ = std::move(prefix);
}

namespace {

// The text and style of a text or hyperlink segment; null for the other kinds.
const std::string* textOf(const Segment& s, bool* isInline) {
  if (const auto* t = s.as<TextSegment>()) {
    *isInline = t->style.isInline;
    return &t->text;
  }
  if (const auto* h = s.as<HyperlinkSegment>()) {
    *isInline = h->style.isInline;
    return &h->text;
  }
  return nullptr;
}

// Where the bytes [from, to) of a shaped run (counted from its first) are drawn, from its left
// edge: the clusters they touch.
std::pair<float, float> shapedSpan(const GlyphRun& run, std::uint32_t from, std::uint32_t to) {
  float left = run.width;
  float right = 0;
  for (const RunCluster& c : run.shaped->clusters()) {
    if (c.end - run.begin <= from || c.begin - run.begin >= to) continue;
    left = std::min(left, c.x);
    right = std::max(right, c.x + c.width);
  }
  return left <= right ? std::pair{left, right} : std::pair{0.0f, 0.0f};
}

// The byte offset (from a shaped run's first) nearest to x: the cluster's edge on that side,
// its end on the side where the text runs on.
std::uint32_t shapedByteAt(const GlyphRun& run, float x) {
  std::span<const RunCluster> clusters = run.shaped->clusters();
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const RunCluster& c = clusters[i];
    if (x >= c.x + c.width && i + 1 < clusters.size()) continue;
    bool before = x < c.x + c.width / 2;
    std::uint32_t at = before != run.rightToLeft ? c.begin : c.end;
    return at - run.begin;
  }
  return run.rightToLeft ? 0 : run.end - run.begin;
}

// The width of the first `bytes` bytes of a run's text.
float widthOfPrefix(const GlyphRun& run, std::size_t bytes) {
  std::string_view text = run.text;
  if (text.size() != run.end - run.begin) {
    // Drawn as something else (a replacement mark): split it in proportion.
    std::size_t all = std::max<std::size_t>(1, run.end - run.begin);
    return run.width * static_cast<float>(std::min(bytes, all)) / static_cast<float>(all);
  }
  float x = 0;
  TextMeasurer& m = textMeasurer();
  for (std::size_t pos = 0; pos < bytes && pos < text.size();) {
    sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
    x += m.glyph(run.font, d.valid ? d.codePoint : 0xFFFD).advance;
    pos += std::max<std::size_t>(1, d.length);
  }
  return std::min(x, run.width);
}

// The byte of a run's text nearest to x (from the run's left edge), on a character boundary.
std::uint32_t byteAt(const GlyphRun& run, float x) {
  if (run.shaped) return shapedByteAt(run, x);
  std::string_view text = run.text;
  if (text.size() != run.end - run.begin) return x < run.width / 2 ? 0 : run.end - run.begin;
  float left = 0;
  TextMeasurer& m = textMeasurer();
  for (std::size_t pos = 0; pos < text.size();) {
    sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
    float advance = m.glyph(run.font, d.valid ? d.codePoint : 0xFFFD).advance;
    if (x < left + advance / 2) return static_cast<std::uint32_t>(pos);
    left += advance;
    pos += std::max<std::size_t>(1, d.length);
  }
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

std::vector<std::uint32_t> RichText::segmentStarts() const {
  std::vector<std::uint32_t> starts;
  starts.reserve(segments_.size());
  std::uint32_t at = 0;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    starts.push_back(at);
    bool isInline = true;
    const std::string* text = segments_[i] ? textOf(*segments_[i], &isInline) : nullptr;
    if (!text) continue;
    at += static_cast<std::uint32_t>(text->size());
    if (!isInline && i + 1 < segments_.size() && !text->ends_with('\n')) ++at;
  }
  return starts;
}

std::optional<std::uint32_t> RichText::startOf(const Segment* segment,
                                               const std::vector<std::uint32_t>& starts) const {
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    if (segments_[i].get() == segment) return starts[i];
  }
  return std::nullopt;  // a list marker, or text inside a list
}

std::string RichText::plainText() const {
  std::string out;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    bool isInline = true;
    const std::string* text = segments_[i] ? textOf(*segments_[i], &isInline) : nullptr;
    if (!text) continue;
    out += *text;
    if (!isInline && i + 1 < segments_.size() && !text->ends_with('\n')) out += '\n';
  }
  return out;
}

std::uint32_t RichText::offsetAt(Point local) {
  const TextLayout& layout = layoutFor(size().width);
  if (layout.lines.empty()) return 0;
  Point p = local - textOrigin(layout);
  auto line = std::partition_point(layout.lines.begin(), layout.lines.end(),
                                   [&](const TextLine& l) { return l.top + l.height <= p.y; });
  if (line == layout.lines.end()) --line;
  std::vector<std::uint32_t> starts = segmentStarts();
  std::optional<std::uint32_t> last;
  for (std::uint32_t i = 0; i < line->runCount; ++i) {
    const GlyphRun& run = layout.runs[line->firstRun + i];
    std::optional<std::uint32_t> start = startOf(run.segment, starts);
    if (!start) continue;
    if (p.x < run.x) return *start + (run.rightToLeft ? run.end : run.begin);
    if (p.x < run.x + run.width) return *start + run.begin + byteAt(run, p.x - run.x);
    last = *start + (run.rightToLeft ? run.begin : run.end);
  }
  if (last) return *last;
  // A line of no text (an empty line): the offset of the next text after it.
  for (std::size_t r = line->firstRun; r < layout.runs.size(); ++r) {
    if (auto start = startOf(layout.runs[r].segment, starts)) return *start + layout.runs[r].begin;
  }
  return static_cast<std::uint32_t>(plainText().size());
}

void RichText::drawMarks(DrawContext& ctx, const TextLayout& layout, Point at) const {
  std::vector<std::uint32_t> starts = segmentStarts();
  for (const TextMark& mark : marks_) {
    if (mark.begin >= mark.end) continue;
    Color c = ctx.color(mark.colorName);
    for (const TextLine& line : layout.lines) {
      for (std::uint32_t i = 0; i < line.runCount; ++i) {
        const GlyphRun& run = layout.runs[line.firstRun + i];
        std::optional<std::uint32_t> start = startOf(run.segment, starts);
        if (!start || run.begin == run.end) continue;
        std::uint32_t from = std::max(mark.begin, *start + run.begin);
        std::uint32_t to = std::min(mark.end, *start + run.end);
        if (from >= to) continue;
        float x0 = 0;
        float x1 = 0;
        if (run.shaped) {
          auto [left, right] = shapedSpan(run, from - *start - run.begin, to - *start - run.begin);
          x0 = run.x + left;
          x1 = run.x + right;
        } else {
          x0 = run.x + widthOfPrefix(run, from - *start - run.begin);
          x1 = run.x + widthOfPrefix(run, to - *start - run.begin);
          if (to == *start + run.end) x1 = run.x + run.width;
        }
        ctx.fillRect({{at.x + x0, at.y + line.top}, {x1 - x0, line.height}}, c);
      }
    }
  }
}

void RichText::setWrapping(Wrapping wrapping) {
  wrapping_ = wrapping;
  refresh();
}

void RichText::setTruncation(Truncation truncation) {
  truncation_ = truncation;
  refresh();
}

void RichText::setLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  refresh();
}

void RichText::invalidate() {
  // The room drawn in stays: new segments laid out at the same width are drawn at once.
  cache_.clear();
  widthRange_.reset();
}

WidthRange RichText::widthRange() {
  syncCaches();
  if (!widthRange_) {
    TextLayoutOptions options;
    options.imageSize = [this](const ImageSegment& image) { return imageSize(image); };
    WidthRange r = toolkit::widthRange(segments_, options, theme(), textMeasurer());
    float inset = 2 * insets().x;
    widthRange_ = WidthRange{r.min + inset, r.max + inset};
  }
  return *widthRange_;
}

Point RichText::insets() const {
  const Theme& t = theme();
  return {t.size("textInsetX"), t.size("textInsetY")};
}

Point RichText::textOrigin(const TextLayout& layout) const {
  Point at = insets();
  if (centreVertically_) {
    at.y = std::max(at.y, (size().height - layout.size.height) / 2);
  }
  return at;
}

const TextLayout& RichText::layoutFor(float width) {
  syncCaches();
  Point inset = insets();
  float room = std::isfinite(width) ? std::max(0.0f, width - 2 * inset.x) : kUnbounded;
  for (std::size_t i = 0; i < cache_.size(); ++i) {
    // Lines that did not need wrapping come out the same at any width they fit in, as long
    // as they start at the left.
    bool fits =
        cache_[i].fitsAnyWidth && !cache_[i].layout.wrapped && cache_[i].layout.size.width <= room;
    if (cache_[i].width == room || fits) {
      if (i > 0) std::swap(cache_[0], cache_[i]);
      return cache_[0].layout;
    }
  }
  TextLayoutOptions options;
  options.width = room;
  options.wrapping = wrapping_;
  options.truncation = truncation_;
  options.lineSpacing = lineSpacing_;
  options.imageSize = [this](const ImageSegment& image) { return imageSize(image); };
  CachedLayout entry{room, layoutSegments(segments_, options, theme(), textMeasurer()), false};
  entry.fitsAnyWidth = leadingOnly();
  if (cache_.size() >= kCachedWidths) {
    // The lines drawn now stay; an older measurement goes.
    auto drawn = [&](const CachedLayout& c) { return c.width == drawnRoom_; };
    auto victim = std::find_if_not(cache_.rbegin(), cache_.rend(), drawn);
    cache_.erase(victim == cache_.rend() ? std::prev(cache_.end()) : std::prev(victim.base()));
  }
  cache_.insert(cache_.begin(), std::move(entry));
  return cache_.front().layout;
}

Size RichText::measureMinSize() {
  Point inset = insets();
  if (wrapping_ == Wrapping::Off) {
    // Truncated text can shrink to its ellipsis, but it asks for its whole length.
    const TextLayout& natural = layoutFor(kUnbounded);
    return {natural.size.width + 2 * inset.x, natural.size.height + 2 * inset.y};
  }
  measuredAtWidth_ = size().width;
  float em = textSizeOf(TextStyle{}, theme());
  if (size().width > 0) {
    return {2 * inset.x + em, layoutFor(size().width).size.height + 2 * inset.y};
  }
  // No width yet: a cheap estimate with every hard line one line, which the first layout
  // replaces with the real height.
  TextLayoutOptions options;
  options.estimateHeight = true;
  options.lineSpacing = lineSpacing_;
  options.imageSize = [this](const ImageSegment& image) { return imageSize(image); };
  float height = layoutSegments(segments_, options, theme(), textMeasurer()).size.height;
  return {2 * inset.x + em, height + 2 * inset.y};
}

float RichText::measureHeightForWidth(float width) {
  if (wrapping_ == Wrapping::Off) return minSize().height;
  return layoutFor(width).size.height + 2 * insets().y;
}

void RichText::layout() {
  // A wrapped text's minimum height is its height at its current width. A parent that placed
  // it by an older minimum height (one measured before it had this width) must place it again.
  if (wrapping_ == Wrapping::Word && measuredAtWidth_ != size().width) {
    invalidateMinSize();
    if (minSize().height != size().height) remeasureParents();
  }
  const TextLayout& layout = layoutFor(size().width);
  drawnRoom_ = std::max(0.0f, size().width - 2 * insets().x);
  // The boxes of pictures that cannot be shown name them.
  captions_.clear();
  captionSegments_.clear();
  for (const ImageBox& box : layout.images) {
    const ImageHandle* handle = imageOf(*box.segment);
    bool failed = box.placeholder && handle && handle->state() == ImageHandle::State::Failed;
    if (!failed) continue;
    TextStyle style;
    style.colorName = "disabled";
    style.sizeName = "helperText";
    style.alignment = Alignment::Center;
    Segments one;
    one.push_back(std::make_unique<TextSegment>(captionOf(*box.segment), style));
    TextLayoutOptions options;
    options.width = std::max(0.0f, box.rect.size.width - 16);
    captions_.emplace_back(box.segment, layoutSegments(one, options, theme(), textMeasurer()));
    // The caption's runs point into its segment: it stays as long as they do.
    captionSegments_.push_back(std::move(one.front()));
  }
}

std::optional<float> RichText::firstBaseline() const {
  const TextLayout* layout = current();
  if (!layout || layout->lines.empty()) return std::nullopt;
  return textOrigin(*layout).y + layout->lines.front().baseline;
}

const TextLayout* RichText::current() const {
  float room = drawnRoom_;
  for (const CachedLayout& c : cache_) {
    bool fits = c.fitsAnyWidth && !c.layout.wrapped && c.layout.size.width <= room;
    if (c.width == room || fits) return &c.layout;
  }
  return nullptr;
}

void RichText::prepareView(const Rect& visible) {
  const TextLayout* layout = current();
  if (!layout) return;
  Point at = textOrigin(*layout);
  for (const ImageBox& box : layout->images) {
    if (Rect{at + box.rect.origin, box.rect.size}.intersects(visible)) {
      imageFor(*box.segment, true);
    }
  }
}

// True when nothing is centred or right-aligned and nothing depends on the width: then a
// layout that fits a width is the layout at every larger one.
bool RichText::leadingOnly() const {
  for (const auto& s : segments_) {
    if (const auto* t = s->as<TextSegment>()) {
      if (t->style.alignment != Alignment::Leading) return false;
    } else if (const auto* h = s->as<HyperlinkSegment>()) {
      if (h->style.alignment != Alignment::Leading) return false;
    } else {
      return false;  // pictures shrink to the width
    }
  }
  return true;
}

Size RichText::imageSize(const ImageSegment& image) {
  const ImageHandle* handle = imageOf(image);
  if (handle && handle->state() == ImageHandle::State::Ready) return handle->pixelSize();
  return {};
}

const ImageHandle* RichText::imageOf(const ImageSegment& image) const {
  for (const auto& [segment, handle] : images_) {
    if (segment == &image && handle && handle->path() == image.source) return handle.get();
  }
  return nullptr;
}

ImageHandle* RichText::imageFor(const ImageSegment& image, bool load) {
  if (const ImageHandle* known = imageOf(image)) return const_cast<ImageHandle*>(known);
  if (!load || image.source.empty() || isRemote(image.source)) return nullptr;
  auto handle = loadImage(image.source);
  handle->setOnFinished([this] { refresh(); });
  images_.emplace_back(&image, std::move(handle));
  return handle.get();
}

void RichText::drawPicture(DrawContext& ctx, const ImageBox& box, Point at) const {
  Rect r{at + box.rect.origin, box.rect.size};
  const ImageHandle* handle = imageOf(*box.segment);
  std::uintptr_t texture = handle && !box.placeholder ? handle->texture() : 0;
  if (texture != 0) {
    ctx.image(texture, r);
    return;
  }
  float radius = ctx.themeSize("inputRadius");
  ctx.fillRect(r, ctx.color("inputBackground"), radius);
  ctx.strokeRect(r, ctx.color("separator"), 1, radius);
  auto caption = std::find_if(captions_.begin(), captions_.end(),
                              [&](const auto& c) { return c.first == box.segment; });
  if (caption == captions_.end()) return;  // still loading
  // A picture sign, and under it what the picture was.
  Color sign = ctx.color("disabled");
  float cx = r.left() + r.size.width / 2;
  float s = std::min(12.0f, std::min(r.size.width, r.size.height) / 6);
  float cy = r.top() + std::min(r.size.height / 2, 4 * s);
  ctx.strokeRect({{cx - s, cy - s * 0.75f}, {2 * s, 1.5f * s}}, sign, 1.5f, 2);
  ctx.triangle({cx - s * 0.8f, cy + s * 0.6f}, {cx - s * 0.2f, cy - s * 0.1f},
               {cx + s * 0.4f, cy + s * 0.6f}, sign);
  ctx.triangle({cx + s * 0.1f, cy + s * 0.6f}, {cx + s * 0.45f, cy + s * 0.2f},
               {cx + s * 0.8f, cy + s * 0.6f}, sign);
  ctx.pushClip(r);
  ctx.text(caption->second, {r.left() + 8, cy + s + 6});
  ctx.popClip();
}

// Backgrounds behind styled text (inline code) come first, lines through struck text after the
// text.
void RichText::drawDecorations(DrawContext& ctx, const TextLayout& layout, Point at) const {
  for (const TextLine& line : layout.lines) {
    for (std::uint32_t i = 0; i < line.runCount; ++i) {
      const GlyphRun& run = layout.runs[line.firstRun + i];
      if (!run.segment) continue;
      const TextStyle* style = nullptr;
      if (const auto* t = run.segment->as<TextSegment>()) style = &t->style;
      if (const auto* h = run.segment->as<HyperlinkSegment>()) style = &h->style;
      if (!style || style->background.empty()) continue;
      float pad = std::max(1.0f, run.font.size * 0.15f);
      ctx.fillRect({{at.x + run.x - pad, at.y + line.top}, {run.width + 2 * pad, line.height}},
                   ctx.color(style->background), ctx.themeSize("selectionRadius"));
    }
  }
}

void RichText::draw(DrawContext& ctx) const {
  const TextLayout* laidOut = current();
  if (!laidOut) return;
  const TextLayout& layout = *laidOut;
  Point at = textOrigin(layout);
  for (const ImageBox& box : layout.images) {
    Rect r{at + box.rect.origin, box.rect.size};
    if (Rect{ctx.origin() + r.origin, r.size}.intersects(ctx.clip())) drawPicture(ctx, box, at);
  }
  drawDecorations(ctx, layout, at);
  if (!marks_.empty()) drawMarks(ctx, layout, at);
  ctx.text(layout, at);
  const Segment* hovered = nullptr;
  if (auto mouse = ctx.localMouse()) hovered = linkAt(*mouse).first;
  for (const GlyphRun& run : layout.runs) {
    const TextStyle* style = nullptr;
    if (const auto* t = run.segment ? run.segment->as<TextSegment>() : nullptr) style = &t->style;
    const auto* link = run.segment ? run.segment->as<HyperlinkSegment>() : nullptr;
    if (link) style = &link->style;
    if (!style) continue;
    Color c = ctx.color(style->colorName);
    if (style->strike) {
      float y = at.y + run.baseline - run.font.size * 0.3f;
      ctx.line({at.x + run.x, y}, {at.x + run.x + run.width, y}, c, 1);
    }
    // The whole link under the mouse is underlined, however many pieces it is in.
    const auto* over = hovered ? hovered->as<HyperlinkSegment>() : nullptr;
    if (link && over && link->url == over->url) {
      float y = at.y + run.baseline + std::max(1.0f, run.font.size * 0.12f);
      ctx.line({at.x + run.x, y}, {at.x + run.x + run.width, y}, c, 1);
    }
  }
}

std::pair<const Segment*, std::string_view> RichText::linkAt(Point local) const {
  const TextLayout* laidOut = current();
  if (!laidOut) return {};
  const TextLayout& layout = *laidOut;
  Point p = local - textOrigin(layout);
  for (const ImageBox& box : layout.images) {
    if (!box.segment->link.empty() && box.rect.contains(p)) return {box.segment, box.segment->link};
  }
  auto line = std::partition_point(layout.lines.begin(), layout.lines.end(),
                                   [&](const TextLine& l) { return l.top + l.height <= p.y; });
  if (line == layout.lines.end() || line->top > p.y) return {};
  for (std::uint32_t i = 0; i < line->runCount; ++i) {
    const GlyphRun& run = layout.runs[line->firstRun + i];
    if (p.x >= run.x && p.x < run.x + run.width && run.segment) {
      if (const auto* link = run.segment->as<HyperlinkSegment>()) return {link, link->url};
    }
  }
  return {};
}

bool RichText::clickable(Point local) const {
  return linkAt(local).first != nullptr;
}

bool RichText::mouseDown(const MouseEvent& event) {
  pressedLink_ = linkAt(event.position - absolutePosition()).first;
  return pressedLink_ != nullptr;
}

void RichText::mouseUp(const MouseEvent& event) {
  auto [link, url] = linkAt(event.position - absolutePosition());
  const Segment* pressed = pressedLink_;
  pressedLink_ = nullptr;
  if (link && link == pressed && onLink_) {
    // The callback may replace this widget: it gets copies of what it needs.
    context().runSoon([fn = onLink_, address = std::string(url)] { fn(address); });
  }
}

}  // namespace pyx::toolkit
