// A widget that shows a list of segments (segments.h), word-wrapped or not. Its wrapped lines
// are cached per width; changing segments needs refresh() afterwards. A click on a hyperlink or
// on a picture that links somewhere calls the link callback with the address; pictures load
// from their files when first drawn, show at their own size (shrunk to the width, never
// enlarged) and, while loading or when they cannot be shown, as a placeholder box that names
// them. Text may be struck through and may have a background of a colour role (inline code).
//
// Its text as a reader copies it is plainText(): the texts of its segments one after another, a
// line end where a paragraph ends. Positions in it are byte offsets; offsetAt() finds the one
// nearest a point, and marks (a selection, search matches) colour stretches of it from behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/segments.h"
#include "toolkit/text_layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class ImageHandle;

// A stretch of a rich text's plain text drawn on a background of a theme colour.
struct TextMark {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::string colorName;

  friend bool operator==(const TextMark&, const TextMark&) = default;
};

class RichText : public Widget {
 public:
  explicit RichText(Segments segments = {});
  ~RichText() override;

  Segments& segments() { return segments_; }
  const Segments& segments() const { return segments_; }
  void setSegments(Segments segments);
  // What a click on a link does, given its address.
  void setOnLink(std::function<void(const std::string& url)> fn) { onLink_ = std::move(fn); }

  Wrapping wrapping() const { return wrapping_; }
  void setWrapping(Wrapping wrapping);
  // Lines that do not wrap end in "…" when they do not fit.
  void setTruncation(Truncation truncation);
  // The least height of a line as a multiple of its text size (TextLayoutOptions::lineSpacing).
  void setLineSpacing(float spacing);
  float lineSpacing() const { return lineSpacing_; }

  // The laid-out lines for a width of the whole widget (insets included), cached.
  const TextLayout& layoutFor(float width);
  // Where the text of a layout starts inside the widget.
  Point textOrigin(const TextLayout& layout) const;
  // The baseline of the first line as laid out now, in the widget's coordinates; none before
  // it is laid out or when it has no line.
  std::optional<float> firstBaseline() const;
  // The narrowest the widget wants to be (its longest word) and the widest (its longest line
  // unwrapped), insets included.
  WidthRange widthRange();

  // The text shown, as plain text; marks and offsets count bytes of it.
  virtual std::string plainText() const;
  // The offset in plainText() nearest a point in this widget's coordinates, as laid out now.
  std::uint32_t offsetAt(Point local);
  // Marks drawn behind the text, in order (later ones over earlier ones).
  void setMarks(std::vector<TextMark> marks);
  const std::vector<TextMark>& marks() const { return marks_; }

  // How copied text joins this text to the one before it (a line end, a tab between table
  // cells) and what comes before its own (a list item's marker).
  void setCopyLead(std::string separator, std::string prefix);
  const std::string& copySeparator() const { return copySeparator_; }
  const std::string& copyPrefix() const { return copyPrefix_; }

  void layout() override;
  // Pictures in view start loading.
  void prepareView(const Rect& visible) override;
  void draw(DrawContext& ctx) const override;
  bool mouseDown(const MouseEvent& event) override;
  void mouseUp(const MouseEvent& event) override;
  bool clickable(Point local) const override;

 protected:
  Size measureMinSize() override;
  float measureHeightForWidth(float width) override;
  void invalidate() override;
  Point insets() const;
  // Labels centre their lines in a taller area (a box row); rich texts start at the top.
  bool centreVertically_ = false;

 private:
  struct CachedLayout {
    float width = 0;
    TextLayout layout;
    bool fitsAnyWidth = false;
  };
  bool leadingOnly() const;
  // The link under a point: the segment (a hyperlink or a picture) and its address.
  std::pair<const Segment*, std::string_view> linkAt(Point local) const;
  // The handle of a picture, made when `load` and there is none yet.
  ImageHandle* imageFor(const ImageSegment& segment, bool load);
  const ImageHandle* imageOf(const ImageSegment& segment) const;
  Size imageSize(const ImageSegment& segment);
  // The layout for the current width, once layout() made it.
  const TextLayout* current() const;
  void drawPicture(DrawContext& ctx, const ImageBox& box, Point at) const;
  void drawDecorations(DrawContext& ctx, const TextLayout& layout, Point at) const;
  // Where each segment's text starts in plainText(), by segment index.
  std::vector<std::uint32_t> segmentStarts() const;
  std::optional<std::uint32_t> startOf(const Segment* segment,
                                       const std::vector<std::uint32_t>& starts) const;
  void drawMarks(DrawContext& ctx, const TextLayout& layout, Point at) const;

  Segments segments_;
  Wrapping wrapping_ = Wrapping::Off;
  Truncation truncation_ = Truncation::Off;
  float lineSpacing_ = 0;
  float measuredAtWidth_ = -1;       // the width minSize() was measured at
  std::vector<CachedLayout> cache_;  // the most recent widths first
  float drawnRoom_ = -1;             // the room for text of the lines laid out to be drawn
  std::optional<WidthRange> widthRange_;
  std::vector<std::pair<const ImageSegment*, std::shared_ptr<ImageHandle>>> images_;
  // What the boxes of pictures that cannot be shown say, by picture.
  std::vector<std::pair<const ImageSegment*, TextLayout>> captions_;
  Segments captionSegments_;
  std::function<void(const std::string& url)> onLink_;
  const Segment* pressedLink_ = nullptr;
  std::vector<TextMark> marks_;
  std::string copySeparator_ = "\n";
  std::string copyPrefix_;
};

}  // namespace pyx::toolkit
