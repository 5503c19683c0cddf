// A widget that shows a list of segments (segments.h), word-wrapped or not. Its wrapped lines
// are cached per width; changing segments needs refresh() afterwards. Hyperlinks call their
// segment's callback when clicked; images load from their files when first drawn.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/segments.h"
#include "toolkit/text_layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

namespace detail {
class ImageHandle;
}

class RichText : public Widget {
 public:
  explicit RichText(Segments segments = {});
  ~RichText() override;

  Segments& segments() { return segments_; }
  const Segments& segments() const { return segments_; }
  void setSegments(Segments segments);

  Wrapping wrapping() const { return wrapping_; }
  void setWrapping(Wrapping wrapping);
  // Lines that do not wrap end in "…" when they do not fit.
  void setTruncation(Truncation truncation);

  // The laid-out lines for a width of the whole widget (insets included), cached.
  const TextLayout& layoutFor(float width);
  // Where the text of a layout starts inside the widget.
  Point textOrigin(const TextLayout& layout) const;

  void layout() override;
  void draw(DrawContext& ctx) override;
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
  const HyperlinkSegment* linkAt(Point local) const;
  detail::ImageHandle* imageFor(const ImageSegment& segment);
  Size imageSize(const ImageSegment& segment);

  Segments segments_;
  Wrapping wrapping_ = Wrapping::Off;
  Truncation truncation_ = Truncation::Off;
  float measuredAtWidth_ = -1;       // the width minSize() was measured at
  std::vector<CachedLayout> cache_;  // the most recent widths first
  std::vector<std::pair<const ImageSegment*, std::shared_ptr<detail::ImageHandle>>> images_;
  const HyperlinkSegment* pressedLink_ = nullptr;
};

}  // namespace pyx::toolkit
