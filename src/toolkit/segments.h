// The pieces of a rich text. A text segment carries its text and a style; a hyperlink its text,
// style and address; an image its source, its description and the address it links to.
// Segments are plain data that owners may change after they were made: the rich text measures
// them anew when it is refreshed.
//
// Flow: inline segments continue the line of the segment before them; a segment that is not
// inline ends its paragraph, so the next segment starts a new one. Images sit in the line like
// a large character, their bottom on the baseline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pyx::toolkit {

enum class Alignment : std::uint8_t { Leading, Center, Trailing };

struct TextStyle {
  Alignment alignment = Alignment::Leading;
  std::string colorName = "foreground";  // a theme colour role, looked up when drawn
  bool isInline = true;
  std::string sizeName = "text";  // a theme size name
  bool bold = false;
  bool italic = false;
  bool monospace = false;
  bool strike = false;     // a line through the text
  std::string background;  // a colour role drawn behind the text; empty for none

  // The named styles of Markdown text.
  static TextStyle paragraph();   // body text that ends its paragraph
  static TextStyle inlineText();  // body text inside a paragraph
  static TextStyle inlineCode();
  static TextStyle codeBlock();
  static TextStyle quote();
  static TextStyle heading();
  static TextStyle subHeading();
  static TextStyle strong();
  static TextStyle emphasis();

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class SegmentKind : std::uint8_t { Text, Hyperlink, Image };

struct Segment {
  virtual ~Segment() = default;
  virtual SegmentKind kind() const = 0;

  // The segment as T when it is one, else null: `if (auto* t = s.as<TextSegment>())`.
  template <class T>
  T* as() {
    return kind() == T::kKind ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return kind() == T::kKind ? static_cast<const T*>(this) : nullptr;
  }
};

using Segments = std::vector<std::unique_ptr<Segment>>;

struct TextSegment final : Segment {
  static constexpr SegmentKind kKind = SegmentKind::Text;
  SegmentKind kind() const override { return kKind; }

  TextSegment() = default;
  TextSegment(std::string text, TextStyle style) : text(std::move(text)), style(std::move(style)) {}

  std::string text;  // "\n" ends a line
  TextStyle style;
};

struct HyperlinkSegment final : Segment {
  static constexpr SegmentKind kKind = SegmentKind::Hyperlink;
  SegmentKind kind() const override { return kKind; }

  std::string text;
  std::string url;
  // Drawn in the "hyperlink" colour; bold, italic, monospace, size and alignment apply.
  TextStyle style = [] {
    TextStyle s;
    s.colorName = "hyperlink";
    return s;
  }();
};

struct ImageSegment final : Segment {
  static constexpr SegmentKind kKind = SegmentKind::Image;
  SegmentKind kind() const override { return kKind; }

  std::string source;  // a file path; the rich text never fetches anything else
  std::string title;
  std::string alternative;  // the image's description, shown when it cannot be drawn
  std::string link;         // where a click on it leads; empty for nowhere
};

}  // namespace pyx::toolkit
