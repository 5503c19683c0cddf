// Internal: glyphs the font atlas cannot hold: code points beyond U+FFFF (which this ImGui
// stores in 16 bits), glyphs of colour fonts (emoji) and the glyphs a shaper chose. Rendered
// with FreeType at the size they are drawn at, colour bitmaps scaled to the line, and packed
// into shared textures as they are first drawn, so that a line of them is one draw call.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/platform/font_catalog.h"

namespace pyx::toolkit::detail {

struct PictureGlyph {
  // In pixels, relative to the pen position on the baseline (y grows downwards).
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float advance = 0;
  bool color = false;  // drawn as is; otherwise tinted with the text colour
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  std::vector<std::uint8_t> rgba;  // freed once uploaded
  unsigned texture = 0;            // a page shared with other glyphs, or the glyph's own
  bool ownTexture = false;         // too large for a page
  // Where in its texture the glyph lies, as ImGui's texture coordinates.
  float u0 = 0;
  float v0 = 0;
  float u1 = 1;
  float v1 = 1;
};

class PictureGlyphs {
 public:
  explicit PictureGlyphs(FontCatalog& catalog);
  ~PictureGlyphs();
  PictureGlyphs(const PictureGlyphs&) = delete;
  PictureGlyphs& operator=(const PictureGlyphs&) = delete;

  // The glyph at a pixel size for a line whose ascent and descent (both positive, in pixels)
  // are given, from the text's own face when it has it (a colour font first for emoji), or
  // null when no installed font has it.
  PictureGlyph* glyph(char32_t c, const FontFile& face, int pixelSize, float ascent, float descent);
  // A glyph by its index in a font file (what a shaper chose), cached under `fileKey`, a small
  // number the caller gives each file.
  PictureGlyph* glyphAt(std::uint32_t fileKey, const FontFile& file, std::uint32_t index,
                        int pixelSize, float ascent, float descent);
  // The texture of a glyph, uploaded on first use and read at the glyph's coordinates; UI
  // thread with the GL context.
  std::uintptr_t texture(PictureGlyph& glyph);
  // Drops every texture (before the GL context goes).
  void releaseTextures();

 private:
  // A texture that glyphs are packed into, row by row.
  struct Page {
    unsigned texture = 0;
    int x = 0;          // where the next glyph in the current row goes
    int y = 0;          // top of the current row
    int rowHeight = 0;  // the tallest glyph in the current row
  };

  FT_Face faceFor(const FontFile& file);
  // Uploads a glyph's bitmap into a page, opening a new one when the last is full; false when
  // it is too large for any page.
  bool pack(PictureGlyph& glyph);
  bool render(FT_Face face, const FontFile& file, FT_UInt index, int pixelSize, float ascent,
              float descent, PictureGlyph& out);

  FontCatalog& catalog_;
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  // By code point, pixel size and the first font that has it.
  std::map<std::tuple<char32_t, int, const FontFile*>, std::unique_ptr<PictureGlyph>> glyphs_;
  std::unordered_map<std::uint64_t, std::unique_ptr<PictureGlyph>> shaped_;
  std::vector<Page> pages_;
};

}  // namespace pyx::toolkit::detail
