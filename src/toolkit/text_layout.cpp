#include "toolkit/text_layout.h"

#include <algorithm>
#include <cmath>

#include "sys/utf8.h"
#include "toolkit/bidi.h"
#include "toolkit/shaping.h"

namespace pyx::toolkit {

namespace {

constexpr std::string_view kReplacementMark = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";         // U+2026

// Item flags.
constexpr std::uint8_t kSpace = 1;
constexpr std::uint8_t kNewline = 2;
constexpr std::uint8_t kHidden = 4;     // control characters: no width, not drawn
constexpr std::uint8_t kBreakable = 8;  // a line may break on either side (CJK, images)
constexpr std::uint8_t kImage = 16;     // a picture: one item as wide as the picture is shown

// One code point of a paragraph, or one picture, measured.
struct Item {
  std::uint32_t segment;  // index into the paragraph's segment infos
  std::uint32_t begin;
  std::uint32_t end;
  float advance;
  GlyphKind kind;
  std::uint8_t flags;
  std::uint8_t level = 0;  // bidirectional embedding level: odd runs right to left
};

// The glyphs of a shaped item, in the paragraph's shaped glyphs.
struct ItemGlyphs {
  std::uint32_t first;
  std::uint32_t count;
};

struct SegmentInfo {
  const Segment* segment;
  std::string_view text;
  const TextStyle* style;
  FontKey font;
  FontMetrics metrics;
  Size image;        // pictures: the size shown
  bool placeholder;  // pictures: shown as the placeholder box
};

struct LineSpan {
  std::size_t first;
  std::size_t last;  // one past
  float width;       // without the spaces at the end
};

// Scratch space for one paragraph at a time, kept between layouts so that laying out many small
// texts does not allocate for each.
thread_local std::vector<SegmentInfo> scratchInfos;
thread_local std::vector<Item> scratchItems;
thread_local std::vector<LineSpan> scratchSpans;
thread_local std::vector<const Segment*> scratchParagraph;
// Only for paragraphs that need shaping or reordering.
struct ComplexScratch {
  std::vector<Item> shapedItems;
  std::vector<ItemGlyphs> itemGlyphs;  // by item
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedCluster> clusters;
  std::vector<char32_t> codePoints;
  std::vector<std::uint8_t> levels;
  std::vector<std::uint32_t> order;
};
thread_local ComplexScratch scratchComplex;

char32_t codePointAt(std::string_view text, std::uint32_t at) {
  sys::DecodedChar d = sys::decodeUTF8(text.substr(at));
  return d.valid ? d.codePoint : 0xFFFD;
}

Alignment mirrored(Alignment a) {
  if (a == Alignment::Leading) return Alignment::Trailing;
  if (a == Alignment::Trailing) return Alignment::Leading;
  return a;
}
const TextStyle& styleOf(const Segment& s) {
  static const TextStyle kPictureStyle;
  if (const auto* t = s.as<TextSegment>()) return t->style;
  if (const auto* h = s.as<HyperlinkSegment>()) return h->style;
  return kPictureStyle;
}

std::string_view textOf(const Segment& s) {
  if (const auto* t = s.as<TextSegment>()) return t->text;
  if (const auto* h = s.as<HyperlinkSegment>()) return h->text;
  return {};
}

class Flow {
 public:
  Flow(const TextLayoutOptions& options, const Theme& theme, TextMeasurer& measurer,
       TextLayout& out)
      : options_(options), theme_(theme), measurer_(measurer), out_(out) {
    paragraphSpacing_ = theme.size("paragraphSpacing");
  }

  // Every paragraph of the segments, one under another with the paragraph spacing between.
  void paragraphs(const Segments& segments, float width) {
    forEachParagraph(segments, [&](const std::vector<const Segment*>& paragraph, bool first) {
      if (!first) y_ += paragraphSpacing_;
      layoutParagraph(paragraph, width);
    });
  }

  WidthRange widths(const Segments& segments) {
    WidthRange range;
    forEachParagraph(segments, [&](const std::vector<const Segment*>& paragraph, bool) {
      collect(paragraph, std::numeric_limits<float>::infinity());
      float word = 0;
      float line = 0;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.flags & kNewline) {
          line = 0;
          word = 0;
          continue;
        }
        bool opens =
            i > 0 && ((items_[i - 1].flags & (kSpace | kBreakable)) || (item.flags & kBreakable));
        if (opens && !(item.flags & kSpace)) word = 0;
        if (!(item.flags & kSpace)) {
          word += item.advance;
          range.min = std::max(range.min, word);
        }
        line += item.advance;
        range.max = std::max(range.max, line);
      }
    });
    range.max = std::max(range.max, range.min);
    return range;
  }

  float bottom() const { return y_; }
  std::shared_ptr<ShapedStore> store() const { return store_; }

 private:
  // Calls fn(paragraph, first) for each paragraph: the segments up to one that is not inline.
  template <class Fn>
  void forEachParagraph(const Segments& segments, Fn&& fn) {
    std::vector<const Segment*>& paragraph = scratchParagraph;
    paragraph.clear();
    bool first = true;
    auto flush = [&] {
      if (paragraph.empty()) return;
      fn(paragraph, first);
      first = false;
      paragraph.clear();
    };
    for (const auto& owned : segments) {
      if (!owned) continue;
      paragraph.push_back(owned.get());
      if (!styleOf(*owned).isInline) flush();
    }
    flush();
  }

  FontKey fontOf(const TextStyle& style) const {
    return {fontFace(style.bold, style.italic, style.monospace),
            options_.textSize.value_or(textSizeOf(style, theme_))};
  }

  // The size a picture is shown at in a line of the given width: its own, shrunk to fit,
  // never enlarged; the placeholder's while its size is not known.
  Size pictureSize(const ImageSegment& image, float width, bool* placeholder) const {
    Size natural = options_.imageSize ? options_.imageSize(image) : Size{};
    *placeholder = natural.width <= 0 || natural.height <= 0;
    if (*placeholder) natural = kImagePlaceholder;
    if (std::isfinite(width) && width > 0 && natural.width > width) {
      return {width, natural.height * width / natural.width};
    }
    return natural;
  }

  void collect(const std::vector<const Segment*>& paragraph, float width) {
    infos_.clear();
    items_.clear();
    complex_ = false;
    rightToLeft_ = false;
    std::size_t bytes = 0;
    for (const Segment* s : paragraph) bytes += textOf(*s).size() + 1;
    items_.reserve(bytes);
    for (const Segment* s : paragraph) {
      SegmentInfo info{s, textOf(*s), &styleOf(*s), {}, {}, {}, false};
      info.font = fontOf(*info.style);
      info.metrics = measurer_.metrics(info.font);
      auto index = static_cast<std::uint32_t>(infos_.size());
      if (const auto* image = s->as<ImageSegment>()) {
        info.image = pictureSize(*image, width, &info.placeholder);
        infos_.push_back(info);
        items_.push_back({index, 0, 0, info.image.width, GlyphKind::Text, kImage | kBreakable});
        continue;
      }
      infos_.push_back(info);
      std::string_view text = info.text;
      for (std::size_t pos = 0; pos < text.size();) {
        auto byte = static_cast<unsigned char>(text[pos]);
        sys::DecodedChar d =
            byte < 0x80 ? sys::DecodedChar{byte, 1, true} : sys::decodeUTF8(text.substr(pos));
        Item item{index,
                  static_cast<std::uint32_t>(pos),
                  static_cast<std::uint32_t>(pos + d.length),
                  0,
                  GlyphKind::Text,
                  0};
        char32_t c = d.codePoint;
        if (!d.valid) {
          item.kind = GlyphKind::Replacement;
          item.advance = measurer_.glyph(info.font, 0xFFFD).advance;
        } else if (c == '\n') {
          item.flags = kNewline;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
          item.flags = kHidden;
        } else {
          GlyphMetrics g = measurer_.glyph(info.font, c);
          item.advance = g.advance;
          item.kind = g.kind;
          if (c == ' ') item.flags = kSpace;
          if (isWide(c)) item.flags = kBreakable;
          if (c >= 0x0300 && needsShaping(c)) complex_ = true;
        }
        items_.push_back(item);
        pos += d.length;
      }
    }
    if (complex_) reshape();
  }

  // What a shaper may take: text, not pictures, breaks, controls, tabs or broken bytes.
  bool shapeable(std::size_t i) const {
    const Item& item = items_[i];
    return !(item.flags & (kNewline | kHidden | kImage)) && item.kind != GlyphKind::Replacement &&
           complex().codePoints[i] != '\t';
  }

  // Gives every item its bidirectional level, and replaces the items of each stretch of one
  // segment and one level that needs shaping by its shaped clusters.
  void reshape() {
    complex().codePoints.clear();
    for (const Item& item : items_) {
      char32_t c = 0xFFFC;  // a picture stands in the text as an object
      if (item.flags & kNewline) {
        c = '\n';
      } else if (item.kind == GlyphKind::Replacement) {
        c = 0xFFFD;
      } else if (!(item.flags & kImage)) {
        c = codePointAt(infos_[item.segment].text, item.begin);
      }
      complex().codePoints.push_back(c);
    }
    rightToLeft_ =
        embeddingLevels(complex().codePoints, complex().levels) == TextDirection::RightToLeft;
    complex().shapedItems.clear();
    complex().itemGlyphs.clear();
    complex().glyphs.clear();
    for (std::size_t i = 0; i < items_.size();) {
      if (!shapeable(i)) {
        keep(i++);
        continue;
      }
      const Item& first = items_[i];
      bool shaped = complex().levels[i] % 2 == 1 || needsShaping(complex().codePoints[i]);
      std::size_t j = i + 1;
      while (j < items_.size() && shapeable(j) && items_[j].segment == first.segment &&
             complex().levels[j] == complex().levels[i] && items_[j].begin == items_[j - 1].end) {
        shaped = shaped || needsShaping(complex().codePoints[j]);
        ++j;
      }
      if (!shaped) {
        while (i < j) keep(i++);
      } else if (complex().levels[i] % 2 == 1) {
        // Right-to-left text is drawn from shaped glyphs, whatever its script.
        if (!shapeStretch(i, j)) {
          while (i < j) keep(i++);
        }
      } else {
        shapeWhereNeeded(i, j);
      }
      i = j;
    }
    items_.swap(complex().shapedItems);
  }

  // In left-to-right text only the characters that need it are shaped (with the rest of their
  // grapheme), so that a flag in a paragraph leaves its Latin text on the fast path.
  void shapeWhereNeeded(std::size_t i, std::size_t j) {
    std::string_view text = infos_[items_[i].segment].text;
    std::size_t from = i;  // start of the stretch of graphemes to shape
    bool open = false;
    for (std::size_t k = i; k < j;) {
      std::size_t end = clusterEnd(text, items_[k].begin);
      std::size_t next = k;
      bool needed = false;
      while (next < j && items_[next].begin < end) {
        if (needsShaping(complex().codePoints[next])) needed = true;
        ++next;
      }
      if (needed && !open) {
        from = k;
        open = true;
      } else if (!needed && open) {
        if (!shapeStretch(from, k)) {
          for (std::size_t m = from; m < k; ++m) keep(m);
        }
        open = false;
      }
      if (!needed) {
        for (std::size_t m = k; m < next; ++m) keep(m);
      }
      k = next;
    }
    if (open && !shapeStretch(from, j)) {
      for (std::size_t m = from; m < j; ++m) keep(m);
    }
  }

  // Keeps an item as it is, with its level.
  void keep(std::size_t i) {
    Item item = items_[i];
    item.level = complex().levels[i];
    complex().shapedItems.push_back(item);
    complex().itemGlyphs.push_back({0, 0});
  }

  // Shapes items [i, j) into clusters; false (and nothing added) when the shaper did not
  // account for every byte of them.
  bool shapeStretch(std::size_t i, std::size_t j) {
    const Item& first = items_[i];
    const SegmentInfo& info = infos_[first.segment];
    std::uint32_t begin = first.begin;
    std::uint32_t end = items_[j - 1].end;
    std::uint8_t level = complex().levels[i];
    complex().clusters.clear();
    std::size_t glyphsBefore = complex().glyphs.size();
    measurer_.shape(info.font, info.text.substr(begin, end - begin), level % 2 == 1,
                    complex().clusters, complex().glyphs);
    std::uint32_t at = 0;
    for (const ShapedCluster& c : complex().clusters) {
      if (c.begin != at || c.end <= c.begin ||
          c.firstGlyph + c.glyphCount > complex().glyphs.size()) {
        break;
      }
      at = c.end;
    }
    if (complex().clusters.empty() || at != end - begin) {
      complex().glyphs.resize(glyphsBefore);
      return false;
    }
    for (const ShapedCluster& c : complex().clusters) {
      Item out{first.segment, begin + c.begin, begin + c.end, c.advance, GlyphKind::Shaped, 0,
               level};
      char32_t lead = codePointAt(info.text, out.begin);
      if (lead == ' ' && out.end - out.begin == 1) out.flags = kSpace;
      if (isWide(lead)) out.flags = kBreakable;
      complex().shapedItems.push_back(out);
      complex().itemGlyphs.push_back({c.firstGlyph, c.glyphCount});
    }
    return true;
  }

  // Greedy line breaking over items_.
  void breakLines(float width) {
    spans_.clear();
    bool wrap = options_.wrapping == Wrapping::Word && std::isfinite(width);
    std::size_t start = 0;
    float x = 0;
    std::size_t breakAt = 0;  // where the line may end; not past `start` when there is none
    float xAtBreak = 0;
    auto endLine = [&](std::size_t last) {
      spans_.push_back({start, last, 0});
      start = last;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      if (item.flags & kNewline) {
        endLine(i + 1);
        x = 0;
        breakAt = 0;
        continue;
      }
      // Spaces hang at the end of a line, so a line never breaks before one.
      bool space = item.flags & kSpace;
      if (i > start && !space &&
          ((items_[i - 1].flags & (kSpace | kBreakable)) || (item.flags & kBreakable))) {
        breakAt = i;
        xAtBreak = x;
      }
      if (wrap && !space && i > start && x + item.advance > width) {
        out_.wrapped = true;
        if (breakAt > start) {
          endLine(breakAt);
          x -= xAtBreak;
        } else {
          endLine(i);
          x = 0;
        }
        breakAt = 0;
      }
      x += item.advance;
    }
    if (start < items_.size() || spans_.empty()) endLine(items_.size());
    for (LineSpan& span : spans_) {
      std::size_t last = span.last;
      while (last > span.first && (items_[last - 1].flags & (kSpace | kNewline | kHidden))) --last;
      float w = 0;
      for (std::size_t i = span.first; i < last; ++i) w += items_[i].advance;
      span.width = w;
    }
  }

  // Cuts a line that does not fit to what fits with "…" after it, in the font of the last
  // character kept; returns whether it cut, with the segment and width of the mark.
  bool truncate(LineSpan& span, float width, std::size_t& markSegment, float& markWidth) {
    if (span.width <= width || span.first == span.last) return false;
    std::size_t last = span.first;
    float x = 0;
    markSegment = items_[span.first].segment;
    markWidth = measureMark(infos_[markSegment].font, kEllipsis);
    while (last < span.last && x + items_[last].advance + markWidth <= width) {
      x += items_[last].advance;
      if (items_[last].segment != markSegment) {
        markSegment = items_[last].segment;
        markWidth = measureMark(infos_[markSegment].font, kEllipsis);
      }
      ++last;
    }
    while (last > span.first && (items_[last - 1].flags & kSpace)) x -= items_[--last].advance;
    span.last = last;
    span.width = x + markWidth;
    return true;
  }

  float measureMark(const FontKey& font, std::string_view mark) {
    float w = 0;
    for (std::size_t pos = 0; pos < mark.size();) {
      sys::DecodedChar d = sys::decodeUTF8(mark.substr(pos));
      w += measurer_.glyph(font, d.codePoint).advance;
      pos += d.length;
    }
    return w;
  }

  // Every hard line of the paragraph as tall as its tallest segment, pictures at their size.
  void estimateParagraph(const std::vector<const Segment*>& paragraph) {
    float ascent = 0;
    float below = 0;
    float size = 0;
    std::size_t lines = 1;
    for (const Segment* s : paragraph) {
      if (const auto* image = s->as<ImageSegment>()) {
        bool placeholder = false;
        ascent = std::max(ascent, pictureSize(*image, options_.width, &placeholder).height);
        continue;
      }
      std::string_view text = textOf(*s);
      FontKey font = fontOf(styleOf(*s));
      FontMetrics m = measurer_.metrics(font);
      ascent = std::max(ascent, m.ascent);
      below = std::max(below, m.lineHeight - m.ascent);
      size = std::max(size, font.size);
      lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    spread(ascent, below, size);
    y_ += static_cast<float>(lines) * (ascent + below);
  }

  // Lines of running text may be asked to be taller than their fonts make them; the extra
  // room goes half above and half below the glyphs, so the text stays centred in its line.
  // Whole units, so that lines of the same size stay on the same pixel grid.
  void spread(float& ascent, float& below, float size) const {
    if (!(options_.lineSpacing > 0) || !(size > 0)) return;
    float extra = std::round(options_.lineSpacing * size) - (ascent + below);
    if (!(extra > 0)) return;
    float above = std::floor(extra / 2);
    ascent += above;
    below += extra - above;
  }

  void layoutParagraph(const std::vector<const Segment*>& paragraph, float width) {
    if (options_.estimateHeight) {
      estimateParagraph(paragraph);
      return;
    }
    collect(paragraph, width);
    breakLines(width);
    Alignment alignment = infos_.front().style->alignment;
    float alignWidth = width;
    if (!std::isfinite(alignWidth)) {
      alignWidth = 0;
      for (const LineSpan& s : spans_) alignWidth = std::max(alignWidth, s.width);
    }
    out_.lines.reserve(out_.lines.size() + spans_.size());
    out_.runs.reserve(out_.runs.size() + spans_.size() + infos_.size());
    bool truncating = options_.wrapping == Wrapping::Off &&
                      options_.truncation == Truncation::Ellipsis && std::isfinite(width);
    for (LineSpan span : spans_) {
      std::size_t markSegment = 0;
      float markWidth = 0;
      bool cut = truncating && truncate(span, width, markSegment, markWidth);
      emitLine(span, alignWidth, alignment, cut ? &infos_[markSegment] : nullptr, markWidth);
    }
  }

  void emitLine(const LineSpan& span, float alignWidth, Alignment alignment,
                const SegmentInfo* ellipsis, float ellipsisWidth) {
    TextLine line;
    line.firstRun = static_cast<std::uint32_t>(out_.runs.size());
    line.top = y_;
    line.width = span.width;
    float ascent = 0;
    float below = 0;
    float size = 0;  // the largest text on the line
    bool text = false;
    for (std::size_t i = span.first; i < span.last; ++i) {
      const Item& item = items_[i];
      if (item.flags & (kHidden | kNewline)) continue;
      const SegmentInfo& info = infos_[item.segment];
      if (item.flags & kImage) {
        ascent = std::max(ascent, info.image.height);  // its bottom on the baseline
        continue;
      }
      text = true;
      ascent = std::max(ascent, info.metrics.ascent);
      below = std::max(below, info.metrics.lineHeight - info.metrics.ascent);
      size = std::max(size, info.font.size);
    }
    if (!text && ascent == 0) {
      std::size_t at = span.first < items_.size() ? items_[span.first].segment : 0;
      const SegmentInfo& info = infos_[std::min(at, infos_.size() - 1)];
      ascent = info.metrics.ascent;
      below = info.metrics.lineHeight - info.metrics.ascent;
      size = info.font.size;
    }
    spread(ascent, below, size);
    line.height = ascent + below;
    line.baseline = y_ + ascent;
    line.rightToLeft = rightToLeft_;
    if (rightToLeft_) alignment = mirrored(alignment);
    float offset = 0;
    if (alignment == Alignment::Center) offset = std::max(0.0f, (alignWidth - span.width) / 2);
    if (alignment == Alignment::Trailing) offset = std::max(0.0f, alignWidth - span.width);
    line.left = offset;

    // Shaped or reordered lines are walked in display order, without the spaces they end in
    // (which take no room and would stand on the wrong side of right-to-left text).
    std::size_t count = span.last - span.first;
    const bool reorder = complex_;
    if (reorder) {
      std::size_t last = span.last;
      while (last > span.first && (items_[last - 1].flags & (kSpace | kNewline | kHidden))) --last;
      count = last - span.first;
      complex().levels.resize(count);
      for (std::size_t k = 0; k < count; ++k) complex().levels[k] = items_[span.first + k].level;
      displayOrder(std::span<const std::uint8_t>(complex().levels.data(), count), complex().order);
    }
    float x = line.left;
    GlyphRun* open = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t i = span.first + (reorder ? complex().order[k] : k);
      const Item& item = items_[i];
      if (item.flags & (kHidden | kNewline)) {
        open = nullptr;
        continue;
      }
      const SegmentInfo& info = infos_[item.segment];
      if (item.flags & kImage) {
        open = nullptr;
        out_.images.push_back({info.segment->as<ImageSegment>(),
                               {{x, line.baseline - info.image.height}, info.image},
                               info.placeholder});
        x += item.advance;
        continue;
      }
      if (item.kind == GlyphKind::Shaped) {
        open = addShaped(open, i, info, x, line.baseline);
        x += item.advance;
        continue;
      }
      bool extends = open && item.kind == GlyphKind::Text && open->kind == GlyphKind::Text &&
                     open->segment == info.segment && open->end == item.begin;
      if (extends) {
        open->end = item.end;
        open->width += item.advance;
        open->text = info.text.substr(open->begin, open->end - open->begin);
      } else {
        GlyphRun run;
        run.segment = info.segment;
        run.begin = item.begin;
        run.end = item.end;
        run.text = item.kind == GlyphKind::Replacement
                       ? kReplacementMark
                       : info.text.substr(item.begin, item.end - item.begin);
        run.font = info.font;
        run.x = x;
        run.width = item.advance;
        run.baseline = line.baseline;
        run.kind = item.kind;
        out_.runs.push_back(run);
        open = item.kind == GlyphKind::Text ? &out_.runs.back() : nullptr;
      }
      x += item.advance;
    }
    if (ellipsis) {
      GlyphRun run;
      run.text = kEllipsis;
      run.font = ellipsis->font;
      run.segment = ellipsis->segment;
      // An empty range where the text was cut.
      run.begin = run.end =
          span.last > span.first ? items_[span.last - 1].end : items_[span.first].begin;
      run.x = line.left + span.width - ellipsisWidth;
      run.width = ellipsisWidth;
      run.baseline = line.baseline;
      out_.runs.push_back(run);
    }
    line.runCount = static_cast<std::uint32_t>(out_.runs.size()) - line.firstRun;
    out_.lines.push_back(line);
    out_.size.width = std::max(out_.size.width, line.left + line.width);
    y_ += line.height;
  }

  // Adds a shaped item to the open run when it continues it (same segment and direction, next
  // in stored order), or to a new one; returns the run.
  GlyphRun* addShaped(GlyphRun* open, std::size_t i, const SegmentInfo& info, float x,
                      float baseline) {
    const Item& item = items_[i];
    bool rtl = item.level % 2 == 1;
    bool extends = open && open->kind == GlyphKind::Shaped && open->segment == info.segment &&
                   open->rightToLeft == rtl &&
                   (rtl ? item.end == open->begin : open->end == item.begin);
    if (!store_) store_ = std::make_shared<ShapedStore>();
    if (!extends) {
      GlyphRun run;
      run.segment = info.segment;
      run.begin = item.begin;
      run.end = item.end;
      run.font = info.font;
      run.x = x;
      run.baseline = baseline;
      run.kind = GlyphKind::Shaped;
      run.rightToLeft = rtl;
      store_->runs.push_back({store_.get(), static_cast<std::uint32_t>(store_->glyphs.size()), 0,
                              static_cast<std::uint32_t>(store_->clusters.size()), 0});
      run.shaped = &store_->runs.back();
      out_.runs.push_back(run);
      open = &out_.runs.back();
    } else if (rtl) {
      open->begin = item.begin;
    } else {
      open->end = item.end;
    }
    open->text = info.text.substr(open->begin, open->end - open->begin);
    float from = x - open->x;
    ItemGlyphs g = complex().itemGlyphs[i];
    for (std::uint32_t k = 0; k < g.count; ++k) {
      ShapedGlyph glyph = complex().glyphs[g.first + k];
      glyph.x += from;
      store_->glyphs.push_back(glyph);
    }
    // The open run is the store's last.
    ShapedRun& shaped = store_->runs.back();
    shaped.glyphCount += g.count;
    store_->clusters.push_back({item.begin, item.end, from, item.advance});
    ++shaped.clusterCount;
    open->width += item.advance;
    return open;
  }

  const TextLayoutOptions& options_;
  const Theme& theme_;
  TextMeasurer& measurer_;
  TextLayout& out_;
  float y_ = 0;
  float paragraphSpacing_ = 0;
  std::vector<SegmentInfo>& infos_ = scratchInfos;
  std::vector<Item>& items_ = scratchItems;
  std::vector<LineSpan>& spans_ = scratchSpans;
  // The current paragraph needs shaping or reordering; it runs right to left.
  bool complex_ = false;
  bool rightToLeft_ = false;
  static ComplexScratch& complex() { return scratchComplex; }
  std::shared_ptr<ShapedStore> store_;
};

}  // namespace

std::string_view colorNameOf(const GlyphRun& run) {
  if (run.segment) return styleOf(*run.segment).colorName;
  return "foreground";
}

float textSizeOf(const TextStyle& style, const Theme& theme) {
  float size = theme.size(style.sizeName);
  if (size > 0) return size;
  size = theme.size("text");
  return size > 0 ? size : 14;
}

TextLayout layoutSegments(const Segments& segments, const TextLayoutOptions& options,
                          const Theme& theme, TextMeasurer& measurer) {
  TextLayout out;
  Flow flow(options, theme, measurer, out);
  flow.paragraphs(segments, options.width);
  out.size.height = flow.bottom();
  out.shaped = flow.store();
  return out;
}

WidthRange widthRange(const Segments& segments, const TextLayoutOptions& options,
                      const Theme& theme, TextMeasurer& measurer) {
  TextLayout unused;
  return Flow(options, theme, measurer, unused).widths(segments);
}

}  // namespace pyx::toolkit
