/*
 * Draws glyphs with FreeType into RGBA bitmaps and serves them as OpenGL textures. Glyphs are
 * looked up by character, with a search through fallback fonts, or by glyph index in a given font;
 * both ways share one renderer and keep their results, failures included. Pixels stay in memory
 * until a glyph's texture is first asked for, then move into a shared page or a texture of their
 * own. Releasing the textures also empties both caches, so glyph pointers handed out earlier end
 * there.
 */
#include "toolkit/platform/picture_glyphs.h"

#include FT_SYNTHESIS_H
#include <GL/gl.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

namespace pyx::toolkit::detail {

namespace {

// Colour glyphs fill this share of the line's height, like a capital with its descender.
constexpr float kColorGlyphFill = 0.92f;
// From here on, code points are mostly emoji and pictographs.
constexpr char32_t kEmojiStart = 0x1F000;
// The side of a page of glyphs, in pixels: some hundred glyphs of reading sizes.
constexpr int kPageSize = 512;
// Empty pixels around each glyph in a page, so that filtering never reads a neighbour.
constexpr int kGap = 1;

// Sets the filtering of the bound texture.
void setSampling() {
  // The default minifying filter expects mipmaps, which these textures lack, so it must be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// If FreeType cannot start, the null library makes faceFor() return null for every file and no
// glyph is drawn.
PictureGlyphs::PictureGlyphs(FontCatalog& catalog) : catalog_(catalog) {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

PictureGlyphs::~PictureGlyphs() {
  // Faces go first: closing the library destroys its remaining faces, and their pointers would
  // then dangle.
  for (auto& [key, face] : faces_) {
    if (face) FT_Done_Face(face);
  }
  if (library_) FT_Done_FreeType(library_);
}

// The index is part of the key because one font file can hold several faces. A failed opening is
// stored as null, so the file is not tried again for each glyph.
FT_Face PictureGlyphs::faceFor(const FontFile& file) {
  auto key = std::make_pair(file.path, file.index);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  FT_Face face = nullptr;
  if (!library_ || FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) face = nullptr;
  faces_.emplace(key, face);
  return face;
}

PictureGlyph* PictureGlyphs::glyph(char32_t c, const FontFile& face, int pixelSize, float ascent,
                                   float descent) {
  // Emoji in colour where a colour font has them; then the text's face (a code face keeps its
  // columns), the sans face, the fallbacks.
  const FontFile* files[] = {c >= kEmojiStart ? catalog_.colorFallback(c) : nullptr, &face,
                             &catalog_.face(FontFace::Sans), catalog_.fallback(c)};
  // The key uses the first file that claims the character, not the face asked for, so two text
  // faces that both lack it share one entry.
  auto first = std::ranges::find_if(files, [c](const FontFile* f) { return f && f->has(c); });
  auto key = std::make_tuple(c, pixelSize, first == std::end(files) ? nullptr : *first);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second.get();
  std::unique_ptr<PictureGlyph> made;
  for (const FontFile* file : files) {
    if (!file || !file->has(c)) continue;
    FT_Face face = faceFor(*file);
    if (!face) continue;
    auto g = std::make_unique<PictureGlyph>();
    FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the font's missing-glyph box, so it counts as not found. A file that fails to
    // render gives way to the next.
    if (index != 0 && render(face, *file, index, pixelSize, ascent, descent, *g)) {
      made = std::move(g);
      break;
    }
  }
  PictureGlyph* out = made.get();
  // A null result is stored too, which spares a repeated search for characters that cannot be
  // drawn.
  glyphs_.emplace(key, std::move(made));
  return out;
}

PictureGlyph* PictureGlyphs::glyphAt(std::uint32_t fileKey, const FontFile& file,
                                     std::uint32_t index, int pixelSize, float ascent,
                                     float descent) {
  // The file key takes the top 16 bits, the size the next 16 and the index the low 32: file 2,
  // size 16, index 5 gives 0x0002001000000005. File keys must stay below 65,536 to remain
  // distinct.
  std::uint64_t key = (static_cast<std::uint64_t>(fileKey) << 48) |
                      (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | index;
  auto it = shaped_.find(key);
  if (it != shaped_.end()) return it->second.get();
  std::unique_ptr<PictureGlyph> made;
  // No fallback here, since a glyph index means something only within its own file.
  if (FT_Face face = faceFor(file)) {
    auto g = std::make_unique<PictureGlyph>();
    if (render(face, file, index, pixelSize, ascent, descent, *g)) made = std::move(g);
  }
  PictureGlyph* out = made.get();
  shaped_.emplace(key, std::move(made));
  return out;
}

// Loads one glyph, converts its bitmap to RGBA and sets its metrics relative to the baseline, with
// y growing downwards. False means nothing to draw, which includes blank glyphs such as a space.
bool PictureGlyphs::render(FT_Face face, const FontFile& file, FT_UInt index, int pixelSize,
                           float ascent, float descent, PictureGlyph& out) {
  bool scalable = FT_IS_SCALABLE(face);
  if (scalable) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  } else if (face->num_fixed_sizes > 0) {
    // Bitmap fonts (colour emoji) come in fixed sizes: take the largest and scale it down.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
    }
    if (FT_Select_Size(face, best) != 0) return false;
  } else {
    return false;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  // A regular face standing in for a bold one is made bold, as the atlas does.
  if (file.embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) {
    return false;
  }
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return false;
  int w = static_cast<int>(bm.width);
  int h = static_cast<int>(bm.rows);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  bool color = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by `pitch`, which may be wider than the pixels in them.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      if (color) {  // premultiplied BGRA
        px[0] = row[x * 4 + 2];
        px[1] = row[x * 4 + 1];
        px[2] = row[x * 4 + 0];
        px[3] = row[x * 4 + 3];
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // White with the coverage as alpha, so that the tint at drawing time decides the colour.
        px[0] = px[1] = px[2] = 255;
        px[3] = row[x];
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        px[0] = px[1] = px[2] = 255;
        // Eight pixels to a byte, leftmost in the highest bit: x = 10 reads byte 1 with mask 0x20.
        px[3] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      } else {
        return false;
      }
    }
  }
  out.color = color;
  if (scalable && !color) {
    // FreeType measures the top upwards from the baseline, hence the sign change, and the advance
    // in 64ths of a pixel: 640 is 10 pixels.
    out.left = static_cast<float>(slot->bitmap_left);
    out.top = -static_cast<float>(slot->bitmap_top);
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
  } else {
    // Scale the bitmap to the line: its height a share of ascent + descent, on the baseline.
    float target = std::max(1.0f, std::round((ascent + descent) * kColorGlyphFill));
    int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * target / h)));
    int th = static_cast<int>(target);
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(tw) * th * 4);
    // Scaled while still premultiplied, so transparent pixels do not bleed their colour into the
    // edges.
    stbir_resize_uint8(rgba.data(), w, h, 0, scaled.data(), tw, th, 0, 4);
    rgba = std::move(scaled);
    w = tw;
    h = th;
    out.left = 1;
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    out.top = -std::round(ascent - ((ascent + descent) - target) / 2);
    out.advance = out.width + 2;
  }
  if (color) {
    // Back from premultiplied alpha, which ImGui's blending does not expect.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      std::uint8_t a = rgba[i + 3];
      // Alpha 0 would divide by zero and 255 changes nothing. Otherwise a value of 64 at alpha 128
      // becomes 127; the cap catches colours that scaling left slightly above their alpha.
      if (a == 0 || a == 255) continue;
      for (int k = 0; k < 3; ++k)
        rgba[i + k] = static_cast<std::uint8_t>(std::min(255, rgba[i + k] * 255 / a));
    }
  }
  out.bitmapWidth = w;
  out.bitmapHeight = h;
  out.rgba = std::move(rgba);
  return true;
}

// Fills the last page in rows from left to right, each as high as its tallest glyph. Returns false
// for a glyph over 510 pixels on a side, which cannot fit with its gaps. It leaves the page's
// texture bound; the caller restores the binding.
bool PictureGlyphs::pack(PictureGlyph& g) {
  int w = g.bitmapWidth + 2 * kGap;
  int h = g.bitmapHeight + 2 * kGap;
  if (w > kPageSize || h > kPageSize) return false;
  // The row wraps before the height is tested, because the new row may itself fall below the
  // page's end. At x = 500, a width of 20 would reach 520 and so wraps.
  if (!pages_.empty() && pages_.back().x + w > kPageSize) {
    Page& last = pages_.back();
    last.x = 0;
    last.y += last.rowHeight;
    last.rowHeight = 0;
  }
  if (pages_.empty() || pages_.back().y + h > kPageSize) {
    Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Zeroed so that the gaps around glyphs are transparent.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clear.data());
    setSampling();
    pages_.push_back(page);
  }
  Page& page = pages_.back();
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, page.x + kGap, page.y + kGap, g.bitmapWidth, g.bitmapHeight,
                  GL_RGBA, GL_UNSIGNED_BYTE, g.rgba.data());
  auto side = static_cast<float>(kPageSize);
  g.texture = page.texture;
  // The coordinates leave out the gap: a 10-pixel-wide glyph at x = 0 spans 1/512 to 11/512.
  g.u0 = static_cast<float>(page.x + kGap) / side;
  g.v0 = static_cast<float>(page.y + kGap) / side;
  g.u1 = static_cast<float>(page.x + kGap + g.bitmapWidth) / side;
  g.v1 = static_cast<float>(page.y + kGap + g.bitmapHeight) / side;
  page.x += w;
  page.rowHeight = std::max(page.rowHeight, h);
  return true;
}

// Uploads on first use and then frees the pixels; later calls return the stored name. Needs a
// current OpenGL context while an upload is due.
std::uintptr_t PictureGlyphs::texture(PictureGlyph& g) {
  if (g.texture == 0 && !g.rgba.empty()) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!pack(g)) {
      glGenTextures(1, &g.texture);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g.bitmapWidth, g.bitmapHeight, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, g.rgba.data());
      setSampling();
      // Marks the texture as this glyph's alone, so that releaseTextures() deletes it separately
      // from the pages.
      g.ownTexture = true;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    g.rgba.clear();
    g.rgba.shrink_to_fit();
  }
  return g.texture;
}

// Glyphs in a page share its texture, so those are deleted once through `pages_`. The caches must
// be emptied as well: uploaded glyphs no longer have pixels and have to be rendered again. Opened
// faces are kept for that.
void PictureGlyphs::releaseTextures() {
  auto release = [](auto& glyphs) {
    for (auto& [key, g] : glyphs) {
      if (g && g->ownTexture) glDeleteTextures(1, &g->texture);
    }
    glyphs.clear();
  };
  release(glyphs_);
  release(shaped_);
  for (Page& page : pages_) glDeleteTextures(1, &page.texture);
  pages_.clear();
}

}  // namespace pyx::toolkit::detail
