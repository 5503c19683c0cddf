// HarfBuzz over font files: shapes a stretch of text of one direction with one font into
// clusters in stored order, as TextMeasurer::shape hands them out. The window's fonts use it
// for every font a run needs; tests use it on a font file directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text_measurer.h"

struct hb_font_t;
struct hb_buffer_t;

namespace pyx::toolkit {

class FontShaper {
 public:
  FontShaper();
  ~FontShaper();
  FontShaper(const FontShaper&) = delete;
  FontShaper& operator=(const FontShaper&) = delete;

  // The number of a font (face `index` of the file at `path`), opened on first use; 0 when
  // the file cannot be read as a font.
  std::uint32_t open(const std::string& path, int index);

  // Shapes `text` with a font at `pixels` pixels an em. Clusters' byte ranges count from
  // `offset`; advances and positions are divided by `pixelsPerUnit`. Glyphs of one cluster are
  // placed from the cluster's left edge.
  void shape(std::uint32_t font, float pixels, std::string_view text, std::uint32_t offset,
             bool rightToLeft, float pixelsPerUnit, std::vector<ShapedCluster>& clusters,
             std::vector<ShapedGlyph>& glyphs);

 private:
  // Shapes one piece of a stretch.
  void shapePiece(hb_font_t* hb, std::uint32_t font, std::string_view text, std::uint32_t offset,
                  bool rightToLeft, float pixelsPerUnit, std::vector<ShapedCluster>& clusters,
                  std::vector<ShapedGlyph>& glyphs);

  struct Font {
    std::string path;
    int index = 0;
    hb_font_t* font = nullptr;
  };
  std::vector<Font> fonts_;
  hb_buffer_t* buffer_ = nullptr;
};

}  // namespace pyx::toolkit
