// Wrapping segments into lines of glyph runs. One function measures and places everything that
// a rich text, a label or a button shows; drawing walks its result, so what was measured is
// what is drawn. A run is a stretch of one segment drawn with one font in one colour, placed
// by its left edge and its line's baseline, and it keeps the byte range of the segment text it
// shows, so that a point can later be mapped back to (segment, byte offset) and byte ranges
// can be highlighted.
//
// A paragraph runs in the direction of its first strong character. Its lines are broken in
// stored order and then put in display order, each right-to-left stretch reversed; a
// right-to-left paragraph's lines are aligned to the right (an alignment to the leading edge
// means its right edge). Runs of joining and complex scripts, right-to-left text, combining
// marks and emoji sequences are shaped: they carry their glyphs and their clusters, each
// cluster with its byte range and place, so that a point maps back to the stored text.
//
// Lines break at spaces (the spaces stay at the end of the line and take no room), on either
// side of CJK characters, inside a word only when the word alone is wider than the line, and
// at every "\n" of a text.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/segments.h"
#include "toolkit/text_measurer.h"
#include "toolkit/theme.h"

namespace pyx::toolkit {

enum class Wrapping : std::uint8_t { Off, Word };
enum class Truncation : std::uint8_t { Off, Ellipsis };

// One cluster of a shaped run: its bytes and where it is drawn, from the run's left edge.
struct RunCluster {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  float x = 0;
  float width = 0;
};

struct ShapedStore;

// The glyphs of a shaped run, placed from the run's left edge, and its clusters, left to right.
struct ShapedRun {
  const ShapedStore* store = nullptr;
  std::uint32_t firstGlyph = 0;
  std::uint32_t glyphCount = 0;
  std::uint32_t firstCluster = 0;
  std::uint32_t clusterCount = 0;

  std::span<const ShapedGlyph> glyphs() const;
  std::span<const RunCluster> clusters() const;
};

// What shaped runs point into; shared by the copies of a layout.
struct ShapedStore {
  std::vector<ShapedGlyph> glyphs;
  std::vector<RunCluster> clusters;
  std::deque<ShapedRun> runs;  // a deque: runs are pointed at while more are added
};

inline std::span<const ShapedGlyph> ShapedRun::glyphs() const {
  return {store->glyphs.data() + firstGlyph, glyphCount};
}

inline std::span<const RunCluster> ShapedRun::clusters() const {
  return {store->clusters.data() + firstCluster, clusterCount};
}

struct GlyphRun {
  // The segment shown; an ellipsis belongs to the segment it cuts, with an empty byte range.
  const Segment* segment = nullptr;
  std::uint32_t begin = 0;  // byte range in the segment's text
  std::uint32_t end = 0;
  std::string_view text;  // the bytes to draw
  FontKey font;
  float x = 0;
  float width = 0;
  float baseline = 0;  // from the top of the layout
  GlyphKind kind = GlyphKind::Text;
  bool rightToLeft = false;           // its text runs right to left: its first byte is on the right
  const ShapedRun* shaped = nullptr;  // for runs of the kind Shaped, in the layout's store
};

struct TextLine {
  float top = 0;
  float height = 0;
  float baseline = 0;  // from the top of the layout
  float left = 0;
  float width = 0;  // without the spaces at its end
  std::uint32_t firstRun = 0;
  std::uint32_t runCount = 0;
  bool rightToLeft = false;  // its paragraph runs right to left
};

// Where an image segment sits, in the coordinates of the layout.
struct ImageBox {
  const ImageSegment* segment = nullptr;
  Rect rect;
  bool placeholder = false;  // its picture is not there: loading, or it cannot be shown
};

struct TextLayoutOptions {
  float width = std::numeric_limits<float>::infinity();  // the room for text, insets excluded
  Wrapping wrapping = Wrapping::Word;
  Truncation truncation = Truncation::Off;  // for lines that do not wrap
  std::optional<float> textSize;            // replaces every segment's size name when set
  // The least height of a line of text as a multiple of its largest text size; 0 leaves lines
  // as tall as their fonts make them. The extra room is shared above and below the glyphs.
  float lineSpacing = 0;
  // Only the height, estimated without measuring a character: every hard line is one line.
  // What a wrapping text reports before it knows its width.
  bool estimateHeight = false;
  // The natural size of an image segment's picture, before it is scaled down to the width; an
  // empty size (or no function) gives the placeholder's size.
  std::function<Size(const ImageSegment&)> imageSize;
};

// The size of the box of a picture that is loading or cannot be shown.
inline constexpr Size kImagePlaceholder{240, 160};

struct TextLayout {
  std::vector<GlyphRun> runs;
  std::vector<TextLine> lines;
  std::vector<ImageBox> images;
  Size size;             // the widest line by the height of everything
  bool wrapped = false;  // some line ended for want of room, not at a "\n"
  std::shared_ptr<const ShapedStore> shaped;
};

// The narrowest and the widest a text wants to be: its longest word, which never needs to
// break, and its longest line unwrapped. Tables share their width out by these.
struct WidthRange {
  float min = 0;
  float max = 0;
};

// The colour role a run is drawn in: its segment's.
std::string_view colorNameOf(const GlyphRun& run);

// The text size behind a style's size name in a theme (the "text" size for an unknown name).
float textSizeOf(const TextStyle& style, const Theme& theme);

TextLayout layoutSegments(const Segments& segments, const TextLayoutOptions& options,
                          const Theme& theme, TextMeasurer& measurer);
WidthRange widthRange(const Segments& segments, const TextLayoutOptions& options,
                      const Theme& theme, TextMeasurer& measurer);

}  // namespace pyx::toolkit
