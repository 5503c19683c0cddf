#include "toolkit/text_layout.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "sys/utf8.h"

namespace pyx::toolkit {

namespace {

constexpr std::string_view kReplacementMark = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";         // U+2026
constexpr std::string_view kBullet = "\xE2\x80\xA2";           // U+2022
// An image whose size is not known yet takes this room.
constexpr Size kImagePlaceholder{240, 160};

// Item flags.
constexpr std::uint8_t kSpace = 1;
constexpr std::uint8_t kNewline = 2;
constexpr std::uint8_t kHidden = 4;     // control characters: no width, not drawn
constexpr std::uint8_t kBreakable = 8;  // a line may break on either side (CJK)

// One code point of a paragraph, measured.
struct Item {
  std::uint32_t segment;  // index into Paragraph::segments
  std::uint32_t begin;
  std::uint32_t end;
  float advance;
  GlyphKind kind;
  std::uint8_t flags;
};

struct SegmentInfo {
  const Segment* segment;
  std::string_view text;
  const TextStyle* style;
  FontKey font;
  FontMetrics metrics;
};

struct LineSpan {
  std::size_t first;
  std::size_t last;  // one past
  float width;       // without the spaces at the end
};

// Scratch space for one paragraph at a time, kept between layouts so that laying out many small
// texts does not allocate for each. The paragraph lists are a deque, one per depth of nested
// lists, so that references to them stay valid as it grows.
thread_local std::vector<SegmentInfo> scratchInfos;
thread_local std::vector<Item> scratchItems;
thread_local std::vector<LineSpan> scratchSpans;
thread_local std::deque<std::vector<const Segment*>> scratchParagraphs;

class Flow {
 public:
  Flow(const TextLayoutOptions& options, const Theme& theme, TextMeasurer& measurer,
       TextLayout& out)
      : options_(options), theme_(theme), measurer_(measurer), out_(out) {
    paragraphSpacing_ = theme.size("paragraphSpacing");
    lineSpacing_ = theme.size("lineSpacing");
    listIndent_ = theme.size("listIndent");
    separator_ = std::max(1.0f, theme.size("separatorThickness"));
  }

  void blocks(const Segments& segments, float x0, float width, float gap) {
    // One scratch list per nesting depth of lists, reused between layouts.
    if (paragraphs_.size() <= depth_) paragraphs_.resize(depth_ + 1);
    std::vector<const Segment*>& paragraph = paragraphs_[depth_];
    paragraph.clear();
    ++depth_;
    bool first = true;
    auto startBlock = [&] {
      if (!first) y_ += gap;
      first = false;
    };
    auto flush = [&] {
      if (paragraph.empty()) return;
      startBlock();
      layoutParagraph(paragraph, x0, width);
      paragraph.clear();
    };
    for (const auto& owned : segments) {
      const Segment* s = owned.get();
      if (!s) continue;
      switch (s->kind()) {
        case SegmentKind::Text:
        case SegmentKind::Hyperlink: {
          paragraph.push_back(s);
          const TextStyle& style = s->kind() == SegmentKind::Text
                                       ? s->as<TextSegment>()->style
                                       : s->as<HyperlinkSegment>()->style;
          if (!style.isInline) flush();
          break;
        }
        case SegmentKind::Image:
          flush();
          startBlock();
          layoutImage(*s->as<ImageSegment>(), x0, width);
          break;
        case SegmentKind::Separator:
          flush();
          startBlock();
          layoutSeparator(s, x0, width);
          break;
        case SegmentKind::List:
          flush();
          startBlock();
          layoutList(*s->as<ListSegment>(), x0, width);
          break;
      }
    }
    flush();
    --depth_;
  }

  float paragraphSpacing() const { return paragraphSpacing_; }
  float bottom() const { return y_; }

 private:
  FontKey fontOf(const TextStyle& style) const {
    return {fontFace(style.bold, style.italic, style.monospace),
            options_.textSize.value_or(textSizeOf(style, theme_))};
  }

  void collect(const std::vector<const Segment*>& paragraph) {
    infos_.clear();
    items_.clear();
    std::size_t bytes = 0;
    for (const Segment* s : paragraph) {
      if (const auto* t = s->as<TextSegment>()) bytes += t->text.size();
    }
    items_.reserve(bytes);
    for (const Segment* s : paragraph) {
      SegmentInfo info{s, {}, nullptr, {}, {}};
      if (const auto* t = s->as<TextSegment>()) {
        info.text = t->text;
        info.style = &t->style;
      } else {
        const auto* h = s->as<HyperlinkSegment>();
        info.text = h->text;
        info.style = &h->style;
      }
      info.font = fontOf(*info.style);
      info.metrics = measurer_.metrics(info.font);
      auto index = static_cast<std::uint32_t>(infos_.size());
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
        }
        items_.push_back(item);
        pos += d.length;
      }
    }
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

  // Every hard line of the paragraph as tall as its tallest segment.
  void estimateParagraph(const std::vector<const Segment*>& paragraph) {
    float ascent = 0;
    float below = 0;
    std::size_t lines = 1;
    for (const Segment* s : paragraph) {
      const TextStyle& style =
          s->as<TextSegment>() ? s->as<TextSegment>()->style : s->as<HyperlinkSegment>()->style;
      std::string_view text =
          s->as<TextSegment>() ? s->as<TextSegment>()->text : s->as<HyperlinkSegment>()->text;
      FontMetrics m = measurer_.metrics(fontOf(style));
      ascent = std::max(ascent, m.ascent);
      below = std::max(below, m.lineHeight - m.ascent);
      lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    y_ += static_cast<float>(lines) * (ascent + below);
  }

  void layoutParagraph(const std::vector<const Segment*>& paragraph, float x0, float width) {
    if (options_.estimateHeight) {
      estimateParagraph(paragraph);
      return;
    }
    collect(paragraph);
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
      emitLine(span, x0, alignWidth, alignment, cut ? &infos_[markSegment] : nullptr, markWidth);
    }
  }

  void emitLine(const LineSpan& span, float x0, float alignWidth, Alignment alignment,
                const SegmentInfo* ellipsis, float ellipsisWidth) {
    TextLine line;
    line.firstRun = static_cast<std::uint32_t>(out_.runs.size());
    line.top = y_;
    line.width = span.width;
    float ascent = 0;
    float below = 0;
    for (std::size_t i = span.first; i < span.last; ++i) {
      const Item& item = items_[i];
      if (item.flags & (kHidden | kNewline)) continue;
      const FontMetrics& m = infos_[item.segment].metrics;
      ascent = std::max(ascent, m.ascent);
      below = std::max(below, m.lineHeight - m.ascent);
    }
    if (ascent == 0 && below == 0) {
      std::size_t at = span.first < items_.size() ? items_[span.first].segment : 0;
      const FontMetrics& m = infos_[std::min(at, infos_.size() - 1)].metrics;
      ascent = m.ascent;
      below = m.lineHeight - m.ascent;
    }
    line.height = ascent + below;
    line.baseline = y_ + ascent;
    float offset = 0;
    if (alignment == Alignment::Center) offset = std::max(0.0f, (alignWidth - span.width) / 2);
    if (alignment == Alignment::Trailing) offset = std::max(0.0f, alignWidth - span.width);
    line.left = x0 + offset;

    float x = line.left;
    GlyphRun* open = nullptr;
    for (std::size_t i = span.first; i < span.last; ++i) {
      const Item& item = items_[i];
      if (item.flags & (kHidden | kNewline)) {
        open = nullptr;
        continue;
      }
      const SegmentInfo& info = infos_[item.segment];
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
      run.text = out_.marks.emplace_front(kEllipsis);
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

  void layoutImage(const ImageSegment& image, float x0, float width) {
    Size natural = options_.imageSize ? options_.imageSize(image) : kImagePlaceholder;
    if (natural.width <= 0 || natural.height <= 0) natural = kImagePlaceholder;
    Size shown = natural;
    if (std::isfinite(width) && shown.width > width && width > 0) {
      shown = {width, natural.height * width / natural.width};
    }
    float room = std::isfinite(width) ? width : shown.width;
    float offset = 0;
    if (image.alignment == Alignment::Center) offset = std::max(0.0f, (room - shown.width) / 2);
    if (image.alignment == Alignment::Trailing) offset = std::max(0.0f, room - shown.width);
    out_.boxes.push_back({BoxKind::Image, &image, {{x0 + offset, y_}, shown}});
    out_.size.width = std::max(out_.size.width, x0 + offset + shown.width);
    y_ += shown.height;
  }

  void layoutSeparator(const Segment* segment, float x0, float width) {
    float w = std::isfinite(width) ? width : 0;
    out_.boxes.push_back({BoxKind::Separator, segment, {{x0, y_}, {w, separator_}}});
    out_.size.width = std::max(out_.size.width, x0 + w);
    y_ += separator_;
  }

  void layoutList(const ListSegment& list, float x0, float width) {
    FontKey markerFont{FontFace::Sans, options_.textSize.value_or(textSizeOf(TextStyle{}, theme_))};
    FontMetrics markerMetrics = measurer_.metrics(markerFont);
    std::vector<std::string> markers;
    float markerWidth = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      std::string marker = list.ordered
                               ? std::to_string(list.start + static_cast<std::int64_t>(i)) + "."
                               : std::string(kBullet);
      markerWidth = std::max(markerWidth, measureMark(markerFont, marker));
      markers.push_back(std::move(marker));
    }
    float gap = measureMark(markerFont, " ");
    float contentX = x0 + listIndent_ + markerWidth + gap;
    float contentWidth = std::max(0.0f, width - (contentX - x0));
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      if (i > 0) y_ += lineSpacing_;
      float top = y_;
      // The marker's run goes before the item's runs, so that runs stay in line order.
      std::size_t markerRun = out_.runs.size();
      out_.runs.emplace_back();
      std::size_t firstLine = out_.lines.size();
      blocks(list.items[i], contentX, contentWidth, paragraphSpacing_);
      bool besideText = firstLine < out_.lines.size() && out_.lines[firstLine].top == top;
      float baseline = besideText ? out_.lines[firstLine].baseline : top + markerMetrics.ascent;
      if (y_ == top) y_ = top + markerMetrics.lineHeight;
      GlyphRun& run = out_.runs[markerRun];
      run.text = out_.marks.emplace_front(std::move(markers[i]));
      run.font = markerFont;
      run.width = measureMark(markerFont, run.text);
      run.x = x0 + listIndent_ + markerWidth - run.width;
      run.baseline = baseline;
      if (besideText) {
        out_.lines[firstLine].firstRun = static_cast<std::uint32_t>(markerRun);
        out_.lines[firstLine].runCount += 1;
      } else {
        TextLine line{top,       markerMetrics.lineHeight,
                      baseline,  run.x,
                      run.width, static_cast<std::uint32_t>(markerRun),
                      1};
        out_.lines.insert(out_.lines.begin() + static_cast<std::ptrdiff_t>(firstLine), line);
      }
    }
  }

  const TextLayoutOptions& options_;
  const Theme& theme_;
  TextMeasurer& measurer_;
  TextLayout& out_;
  float y_ = 0;
  float paragraphSpacing_ = 0;
  float lineSpacing_ = 0;
  float listIndent_ = 0;
  float separator_ = 1;
  std::vector<SegmentInfo>& infos_ = scratchInfos;
  std::vector<Item>& items_ = scratchItems;
  std::vector<LineSpan>& spans_ = scratchSpans;
  std::deque<std::vector<const Segment*>>& paragraphs_ = scratchParagraphs;
  std::size_t depth_ = 0;
};

}  // namespace

std::string_view colorNameOf(const GlyphRun& run) {
  if (run.segment) {
    if (const auto* t = run.segment->as<TextSegment>()) return t->style.colorName;
    if (const auto* h = run.segment->as<HyperlinkSegment>()) return h->style.colorName;
  }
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
  flow.blocks(segments, 0, options.width, flow.paragraphSpacing());
  out.size.height = flow.bottom();
  return out;
}

}  // namespace pyx::toolkit
