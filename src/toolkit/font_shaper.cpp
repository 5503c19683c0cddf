#include "toolkit/font_shaper.h"

#include <hb.h>

#include <algorithm>

#include "sys/utf8.h"

namespace pyx::toolkit {

namespace {

// Marks after one base that are shaped together; a longer run is shaped in pieces of this
// many. HarfBuzz's work on one cluster grows with the square of its marks, and a line of
// "Zalgo" text with 100,000 of them froze the window. Unicode's stream-safe form allows 30.
constexpr int kMarksPerPiece = 30;

bool isMark(hb_unicode_funcs_t* unicode, char32_t c) {
  switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

}  // namespace

FontShaper::FontShaper() : buffer_(hb_buffer_create()) {}

FontShaper::~FontShaper() {
  for (Font& f : fonts_) {
    if (f.font) hb_font_destroy(f.font);
  }
  hb_buffer_destroy(buffer_);
}

std::uint32_t FontShaper::open(const std::string& path, int index) {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].path == path && fonts_[i].index == index) {
      return fonts_[i].font ? static_cast<std::uint32_t>(i + 1) : 0;
    }
  }
  Font f{path, index, nullptr};
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (blob) {
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(face) > 0) f.font = hb_font_create(face);
    hb_face_destroy(face);
  }
  fonts_.push_back(std::move(f));
  return fonts_.back().font ? static_cast<std::uint32_t>(fonts_.size()) : 0;
}

void FontShaper::shape(std::uint32_t font, float pixels, std::string_view text,
                       std::uint32_t offset, bool rightToLeft, float pixelsPerUnit,
                       std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs) {
  if (text.empty()) return;
  hb_font_t* hb = font > 0 && font <= fonts_.size() ? fonts_[font - 1].font : nullptr;
  if (!hb) return;
  int scale = std::max(1, static_cast<int>(pixels * 64));
  hb_font_set_scale(hb, scale, scale);
  // Cut before the mark that would make a run too long. A piece that starts with marks has no
  // base; HarfBuzz adds a dotted circle for that only at the beginning of a text, which no
  // piece claims to be.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::size_t pieceStart = 0;
  int marks = 0;
  for (std::size_t at = 0; at < text.size();) {
    sys::DecodedChar c = sys::decodeUTF8(text.substr(at));
    marks = c.valid && isMark(unicode, c.codePoint) ? marks + 1 : 0;
    if (marks > kMarksPerPiece) {
      shapePiece(hb, font, text.substr(pieceStart, at - pieceStart),
                 offset + static_cast<std::uint32_t>(pieceStart), rightToLeft, pixelsPerUnit,
                 clusters, glyphs);
      pieceStart = at;
      marks = 1;
    }
    at += c.length;
  }
  shapePiece(hb, font, text.substr(pieceStart), offset + static_cast<std::uint32_t>(pieceStart),
             rightToLeft, pixelsPerUnit, clusters, glyphs);
}

void FontShaper::shapePiece(hb_font_t* hb, std::uint32_t font, std::string_view text,
                            std::uint32_t offset, bool rightToLeft, float pixelsPerUnit,
                            std::vector<ShapedCluster>& clusters,
                            std::vector<ShapedGlyph>& glyphs) {
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer_);
  hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_shape(hb, buffer_, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
  float unit = 64.0f * pixelsPerUnit;

  // Glyphs come in display order; clusters are runs of glyphs with one cluster value. They are
  // collected in display order and handed out in stored order (reversed for right to left).
  std::size_t firstCluster = clusters.size();
  for (unsigned i = 0; i < count;) {
    unsigned j = i;
    while (j < count && info[j].cluster == info[i].cluster) ++j;
    ShapedCluster c;
    c.begin = offset + info[i].cluster;
    c.firstGlyph = static_cast<std::uint32_t>(glyphs.size());
    c.glyphCount = j - i;
    for (unsigned k = i; k < j; ++k) {
      ShapedGlyph g;
      g.font = font;
      g.index = info[k].codepoint;
      g.x = c.advance + static_cast<float>(pos[k].x_offset) / unit;
      g.rise = static_cast<float>(pos[k].y_offset) / unit;
      glyphs.push_back(g);
      c.advance += static_cast<float>(pos[k].x_advance) / unit;
    }
    clusters.push_back(c);
    i = j;
  }
  auto from = clusters.begin() + static_cast<std::ptrdiff_t>(firstCluster);
  if (rightToLeft) std::reverse(from, clusters.end());
  // Each cluster ends where the next begins; clusters merged by a ligature are one.
  for (auto it = from; it != clusters.end(); ++it) {
    auto next = std::next(it);
    it->end =
        next != clusters.end() ? next->begin : offset + static_cast<std::uint32_t>(text.size());
  }
}

}  // namespace pyx::toolkit
