#include "toolkit/platform/font_system.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <iterator>

#include "sys/fs.h"
#include "sys/utf8.h"
#include "toolkit/shaping.h"

namespace pyx::toolkit::detail {

namespace {

// Besides ASCII and Latin-1, every face and size holds the marks the toolkit draws itself and
// the punctuation documents use most. Not U+FFFD, which text asks for when it has bytes that
// are not UTF-8: ImGui gives each font a look-up table as long as its highest code point, and
// that one character would make every table six times as long (a third of a megabyte a font).
// (Drawn as a picture glyph instead, each broken byte would be a draw of its own, which a
// legacy-encoded document has by the thousand.)
constexpr char32_t kBaseExtras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                    0x2026, 0x2190, 0x2192, 0x22EF, 0x2610, 0x2611};
// Extra line height as a share of the font's ascent plus descent, split above and below.
constexpr float kLineGap = 0.2f;
// An atlas with many glyphs is laid out on a wide texture, which packs them better.
constexpr std::size_t kWideAtlasGlyphs = 2000;
constexpr int kWideAtlasWidth = 4096;
// The size of the font ImGui's own widgets use, in units.
constexpr float kDefaultTextSize = 14;
// Before the first atlas exists, text is measured with these proportions of its size.
constexpr float kEstimatedAdvance = 0.55f;
constexpr float kEstimatedAscent = 0.95f;
constexpr float kEstimatedLineHeight = 1.4f;

void addBase(std::set<char32_t>& out) {
  for (char32_t c = 0x20; c < 0x7F; ++c) out.insert(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) out.insert(c);
  out.insert(std::begin(kBaseExtras), std::end(kBaseExtras));
}

// ImGui's glyph ranges: pairs of first and last code point, ended by 0.
std::vector<ImWchar> rangesOf(const std::vector<char32_t>& sorted) {
  std::vector<ImWchar> out;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    out.push_back(static_cast<ImWchar>(sorted[i]));
    out.push_back(static_cast<ImWchar>(sorted[j]));
    i = j + 1;
  }
  out.push_back(0);
  return out;
}

}  // namespace

FontSystem::FontSystem(int maxTextureSize)
    : atlas_(std::make_unique<ImFontAtlas>()),
      maxTextureSize_(maxTextureSize),
      pictures_(catalog_) {}

FontSystem::~FontSystem() = default;

void FontSystem::setMaxTextureSize(int size) {
  if (size == maxTextureSize_) return;
  bool grew = size > maxTextureSize_;
  maxTextureSize_ = size;
  if (atlas_->TexWidth > size || atlas_->TexHeight > size || (grew && leftOut_)) built_ = false;
}

void FontSystem::setScale(float scale) {
  if (!(scale > 0)) scale = 1;
  if (scale == scale_) return;
  scale_ = scale;
  // Every pixel size changes: start again from what text asks for.
  forgetRequests();
}

void FontSystem::forgetRequests() {
  requested_.clear();
  pending_.clear();
  fewKeys_.clear();
  asked_.clear();
  askedBits_ = nullptr;
  built_ = false;
  lastFont_ = nullptr;
}

void FontSystem::prepare(const TextToPrepare& text, bool forgetOthers) {
  if (forgetOthers) forgetRequests();
  documentCodePoints_.assign(text.codePoints.begin(), text.codePoints.end());
  fewCodePoints_.assign(text.fewCodePoints.begin(), text.fewCodePoints.end());
  std::set<PixelKey> keys;
  for (const auto& [key, cps] : requested_) keys.insert(key);
  for (const auto& [key, cps] : pending_) keys.insert(key);
  for (const FontKey& f : text.fewFonts) {
    keys.insert(pixelKey(f));
    fewKeys_.insert(pixelKey(f));
  }
  // A size that running text uses as well gets every character.
  for (const FontKey& f : text.fonts) {
    keys.insert(pixelKey(f));
    fewKeys_.erase(pixelKey(f));
  }
  // Only what a face can take from the atlas; asking again for what it holds costs nothing.
  for (const PixelKey& key : keys) {
    if (!requested_.contains(key)) pending_[key];
    for (char32_t c : announcedFor(key)) {
      if (documentGlyph(key.face, c)) ask(key, c);
    }
  }
}

std::span<const char32_t> FontSystem::announcedFor(const PixelKey& key) const {
  return fewKeys_.contains(key) ? fewCodePoints_ : documentCodePoints_;
}

FontSystem::PixelKey FontSystem::pixelKey(const FontKey& key) const {
  return {key.face, std::max(1, static_cast<int>(std::lround(key.size * scale_)))};
}

ImFont* FontSystem::lookup(const PixelKey& key, float* factor) {
  if (lastFont_ && key == lastKey_) {
    *factor = lastFactor_;
    return lastFont_;
  }
  ImFont* font = nullptr;
  float f = 1;
  auto it = fonts_.find(key);
  lastExact_ = it != fonts_.end();
  if (lastExact_) {
    font = it->second;
  } else {
    // Not baked yet: ask for it, and meanwhile scale the nearest size of the face.
    if (!requested_.contains(key)) pending_[key];
    int best = -1;
    for (const auto& [k, candidate] : fonts_) {
      int distance = std::abs(k.pixels - key.pixels) + (k.face == key.face ? 0 : 1000);
      if (best < 0 || distance < best) {
        best = distance;
        font = candidate;
      }
    }
    if (font) f = static_cast<float>(key.pixels) / font->FontSize;
  }
  lastKey_ = key;
  lastFont_ = font;
  lastFactor_ = f;
  *factor = f;
  return font;
}

FontSystem::Route FontSystem::route(FontFace face, char32_t c) {
  std::uint8_t* known = nullptr;
  if (c <= 0xFFFF) {
    std::vector<std::uint8_t>& table = bmpRoutes_[static_cast<std::size_t>(face)];
    if (table.empty()) table.resize(0x10000);
    known = &table[c];
    if (*known != 0) return static_cast<Route>(*known - 1);
  } else if (auto it = routes_.find({face, c}); it != routes_.end()) {
    return it->second;
  }
  Route r = Route::Missing;
  if (catalog_.face(face).has(c)) {
    r = Route::Atlas;
  } else if (const FontFile* f = catalog_.fallback(c)) {
    r = f->color ? Route::Picture : Route::Atlas;
  }
  if (known) {
    *known = static_cast<std::uint8_t>(static_cast<int>(r) + 1);
  } else {
    routes_.emplace(std::make_pair(face, c), r);
  }
  return r;
}

bool FontSystem::documentGlyph(FontFace face, char32_t c) {
  // Text that needs shaping (marks, joining scripts, variation selectors) is drawn from the
  // shaper's glyphs, never from the atlas.
  return c > 0x20 && c <= 0xFFFF && !needsShaping(c) && route(face, c) == Route::Atlas;
}

void FontSystem::ask(const PixelKey& key, char32_t c) {
  if (c > 0xFFFF) {
    pending_[key].insert(c);
    return;
  }
  if (!askedBits_ || !(key == askedKey_)) {
    std::vector<bool>& bits = asked_[key];
    if (bits.empty()) {
      bits.resize(0x10000);
      if (auto r = requested_.find(key); r != requested_.end()) {
        for (char32_t have : r->second) {
          if (have <= 0xFFFF) bits[have] = true;
        }
      }
    }
    askedKey_ = key;
    askedBits_ = &bits;
  }
  if ((*askedBits_)[c]) return;
  (*askedBits_)[c] = true;
  pending_[key].insert(c);
}

FontMetrics FontSystem::metrics(const FontKey& key) {
  float f = 1;
  ImFont* font = lookup(pixelKey(key), &f);
  if (!font) return {kEstimatedAscent * key.size, kEstimatedLineHeight * key.size};
  float ascent = font->Ascent * f;
  float descent = -font->Descent * f;
  float gap = std::round((ascent + descent) * kLineGap);
  return {(ascent + std::floor(gap / 2)) / scale_, (ascent + descent + gap) / scale_};
}

std::pair<float, float> FontSystem::lineExtent(const PixelKey& key) {
  float f = 1;
  ImFont* font = lookup(key, &f);
  float px = static_cast<float>(key.pixels);
  float ascent = font ? font->Ascent * f : px * kEstimatedAscent;
  float descent = font ? -font->Descent * f : px * 0.25f;
  return {ascent, descent};
}

PictureGlyph* FontSystem::picture(const PixelKey& key, char32_t c) {
  auto [ascent, descent] = lineExtent(key);
  // Outlines at the face's em, as shaped glyphs are; colour bitmaps are scaled to the line.
  const FontFile& face = catalog_.face(key.face);
  return pictures_.glyph(c, face, shapePixels(key, face), ascent, descent);
}

const FontFile* FontSystem::fileFor(FontFace face, std::string_view cluster,
                                    const FontFile* current) {
  sys::DecodedChar d = sys::decodeUTF8(cluster);
  char32_t lead = d.valid ? d.codePoint : 0xFFFD;
  if (isEmojiSequence(cluster) || lead >= 0x1F000) {
    if (const FontFile* color = catalog_.colorFallback(lead)) return color;
  }
  // Spaces and punctuation stay in the font of the text around them, so that it is shaped whole.
  if (current && !current->color && current->has(lead)) return current;
  const FontFile& own = catalog_.face(face);
  if (own.has(lead)) return &own;
  const FontFile* other = catalog_.fallback(lead);
  return other && !other->color ? other : &own;
}

std::uint32_t FontSystem::shapeFont(const FontFile& file) {
  for (std::size_t i = 0; i < shapeFiles_.size(); ++i) {
    if (shapeFiles_[i] == &file) return static_cast<std::uint32_t>(i + 1);
  }
  std::uint32_t id = shaper_.open(file.path, file.index);
  if (id == 0) return 0;
  if (shapeFiles_.size() < id) shapeFiles_.resize(id, nullptr);
  shapeFiles_[id - 1] = &file;
  return id;
}

int FontSystem::shapePixels(const PixelKey& key, const FontFile& file) {
  if (file.color) return key.pixels;
  // The atlas gives a face's ascent plus descent the key's pixels, so its em is smaller than
  // that; shaped glyphs of every font are drawn at the face's em, as the atlas's fallbacks are.
  float span = spanPerEm(catalog_.face(key.face));
  if (span <= 0) return key.pixels;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(key.pixels) / span)));
}

void FontSystem::shape(const FontKey& font, std::string_view text, bool rightToLeft,
                       std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs) {
  PixelKey key = pixelKey(font);
  // Clusters of one font are shaped together; each font's stretch in stored order.
  const FontFile* current = nullptr;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = clusterEnd(text, at);
    const FontFile* file = fileFor(key.face, text.substr(at, end - at), current);
    if (file != current) {
      if (current) {
        shapeWith(key, *current, text.substr(start, at - start), static_cast<std::uint32_t>(start),
                  rightToLeft, clusters, glyphs);
      }
      current = file;
      start = at;
    }
    at = end;
  }
  if (current) {
    shapeWith(key, *current, text.substr(start), static_cast<std::uint32_t>(start), rightToLeft,
              clusters, glyphs);
  }
}

void FontSystem::shapeWith(const PixelKey& key, const FontFile& file, std::string_view text,
                           std::uint32_t offset, bool rightToLeft,
                           std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs) {
  std::uint32_t id = shapeFont(file);
  std::size_t firstCluster = clusters.size();
  if (id != 0) {
    shaper_.shape(id, static_cast<float>(shapePixels(key, file)), text, offset, rightToLeft, scale_,
                  clusters, glyphs);
  }
  if (clusters.size() == firstCluster) {
    // The file cannot be shaped: a glyph per code point from the atlas.
    std::size_t before = clusters.size();
    TextMeasurer::shape({key.face, static_cast<float>(key.pixels) / scale_}, text, rightToLeft,
                        clusters, glyphs);
    for (std::size_t i = before; i < clusters.size(); ++i) {
      clusters[i].begin += offset;
      clusters[i].end += offset;
    }
    return;
  }
  if (!file.color) return;
  // Colour glyphs are drawn scaled to the line, as single emoji are: as wide as drawn.
  auto [ascent, descent] = lineExtent(key);
  for (std::size_t i = firstCluster; i < clusters.size(); ++i) {
    ShapedCluster& c = clusters[i];
    c.advance = 0;
    for (std::uint32_t k = 0; k < c.glyphCount; ++k) {
      ShapedGlyph& g = glyphs[c.firstGlyph + k];
      g.color = true;
      g.x = c.advance;
      g.rise = 0;
      PictureGlyph* p = pictures_.glyphAt(id, file, g.index, key.pixels, ascent, descent);
      c.advance += p ? p->advance / scale_ : static_cast<float>(key.pixels) / scale_;
    }
  }
}

void FontSystem::drawShaped(ImDrawList& list, const GlyphRun& run, float x, float baseline,
                            float scale, ImU32 color) {
  PixelKey key = pixelKey(run.font);
  auto [ascent, descent] = lineExtent(key);
  if (!run.shaped) return;
  for (const ShapedGlyph& g : run.shaped->glyphs()) {
    float gx = x + g.x * scale;
    if (g.font == 0 || g.font > shapeFiles_.size() || !shapeFiles_[g.font - 1]) {
      // Not shaped from a file: the code point from the atlas.
      float f = 1;
      ImFont* font = lookup(key, &f);
      if (!font) continue;
      std::string utf8;
      sys::appendUTF8(utf8, g.index);
      list.AddText(font, font->FontSize * f, {gx, baseline - std::round(font->Ascent * f)}, color,
                   utf8.data(), utf8.data() + utf8.size());
      continue;
    }
    const FontFile& file = *shapeFiles_[g.font - 1];
    PictureGlyph* p =
        pictures_.glyphAt(g.font, file, g.index, shapePixels(key, file), ascent, descent);
    if (!p) continue;
    std::uintptr_t texture = pictures_.texture(*p);
    if (!texture) continue;
    ImVec2 a{std::round(gx + p->left), baseline - std::round(g.rise * scale) + p->top};
    ImVec2 b{a.x + p->width, a.y + p->height};
    ImU32 tint = p->color ? (color | 0x00FFFFFFu) : color;
    list.AddImage(std::bit_cast<ImTextureID>(texture), a, b, {p->u0, p->v0}, {p->u1, p->v1}, tint);
  }
}

GlyphMetrics FontSystem::glyph(const FontKey& key, char32_t c) {
  PixelKey pk = pixelKey(key);
  float f = 1;
  ImFont* font = lookup(pk, &f);
  float fallback = font ? font->FallbackAdvanceX * f / scale_ : kEstimatedAdvance * key.size;
  if (c > 0xFFFF) {
    if (PictureGlyph* g = picture(pk, c)) return {g->advance / scale_, GlyphKind::Picture};
    return {fallback, GlyphKind::Replacement};
  }
  bool exact = font && lastExact_;
  if (font) {
    if (const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
      if (!exact) ask(pk, c);
      return {g->AdvanceX * f / scale_, GlyphKind::Text};
    }
  }
  switch (route(pk.face, c)) {
    case Route::Atlas: {
      // Text that needs shaping is measured again by the shaper and drawn from its glyphs.
      if (!needsShaping(c)) ask(pk, c);
      float estimate = font ? fallback : (isWide(c) ? 1.0f : kEstimatedAdvance) * key.size;
      return {estimate, GlyphKind::Text};
    }
    case Route::Picture:
      if (PictureGlyph* g = picture(pk, c)) return {g->advance / scale_, GlyphKind::Picture};
      return {fallback, GlyphKind::Replacement};
    case Route::Missing:
      break;
  }
  return {fallback, GlyphKind::Text};  // ImGui draws its fallback mark
}

void FontSystem::drawRun(ImDrawList& list, const GlyphRun& run, ImVec2 topLeft, float scale,
                         ImU32 color) {
  PixelKey pk = pixelKey(run.font);
  float f = 1;
  ImFont* font = lookup(pk, &f);
  float baseline = std::round(topLeft.y + run.baseline * scale);
  float x = topLeft.x + run.x * scale;
  if (run.kind == GlyphKind::Shaped) {
    drawShaped(list, run, x, baseline, scale, color);
    return;
  }
  if (run.kind == GlyphKind::Picture) {
    sys::DecodedChar d = sys::decodeUTF8(run.text);
    if (PictureGlyph* g = picture(pk, d.codePoint)) {
      if (std::uintptr_t texture = pictures_.texture(*g)) {
        ImVec2 a{std::round(x + g->left), baseline + g->top};
        ImVec2 b{a.x + g->width, a.y + g->height};
        ImU32 tint = g->color ? (color | 0x00FFFFFFu) : color;
        list.AddImage(std::bit_cast<ImTextureID>(texture), a, b, {g->u0, g->v0}, {g->u1, g->v1},
                      tint);
      }
      return;
    }
  }
  if (!font) return;
  float top = baseline - std::round(font->Ascent * f);
  std::string_view text = run.kind == GlyphKind::Picture ? "\xEF\xBF\xBD" : run.text;
  list.AddText(font, font->FontSize * f, {x, top}, color, text.data(), text.data() + text.size());
}

std::shared_ptr<const sys::MappedFile> FontSystem::fileData(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  // An unreadable file stays empty, and the face falls back like a missing one.
  sys::Result<sys::MappedFile> file = sys::MappedFile::open(path);
  auto mapped =
      std::make_shared<const sys::MappedFile>(file ? std::move(*file) : sys::MappedFile());
  return files_.emplace(path, std::move(mapped)).first->second;
}

float FontSystem::spanPerEm(const FontFile& file) {
  auto key = std::make_pair(file.path, file.index);
  auto it = spans_.find(key);
  if (it != spans_.end()) return it->second;
  float span = 0;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) == 0) {
      if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        span = static_cast<float>(face->ascender - face->descender) /
               static_cast<float>(face->units_per_EM);
      }
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }
  spans_.emplace(key, span);
  return span;
}

AtlasPlan FontSystem::planAtlas(bool extrasToo, std::size_t* glyphs) {
  AtlasPlan plan;
  plan.maxTextureSize = maxTextureSize_;
  std::size_t total = 0;
  for (const auto& [key, cps] : requested_) total += cps.size() + 200;
  plan.desiredWidth = total > kWideAtlasGlyphs ? std::min(kWideAtlasWidth, maxTextureSize_) : 0;
  *glyphs = 0;

  // Body-size faces get every code point any text asked for: lists and labels at that size show
  // headings and names from everywhere in the document, and a list scrolled into view should
  // not need another build.
  std::set<char32_t> everything;
  for (const auto& [key, asked] : requested_) everything.insert(asked.begin(), asked.end());
  int bodyPixels = pixelKey({FontFace::Sans, kDefaultTextSize}).pixels;

  for (const auto& [key, asked] : requested_) {
    std::set<char32_t> want;
    addBase(want);
    if (extrasToo) {
      for (char32_t c : key.pixels == bodyPixels ? everything : asked) {
        if (c <= 0xFFFF && route(key.face, c) == Route::Atlas) want.insert(c);
      }
    }
    const FontFile& face = catalog_.face(key.face);
    std::vector<char32_t> own;
    std::map<const FontFile*, std::vector<char32_t>> borrowed;
    for (char32_t c : want) {
      if (face.has(c)) {
        own.push_back(c);
      } else if (const FontFile* f = catalog_.fallback(c); f && !f->color) {
        borrowed[f].push_back(c);
      }
    }
    AtlasEntry& entry = plan.entries.emplace_back();
    entry.pixels = static_cast<float>(key.pixels);
    std::shared_ptr<const sys::MappedFile> data = fileData(face.path);
    entry.builtIn = data->empty() || own.empty();
    if (!entry.builtIn) {
      entry.sources.push_back({data, face.index, entry.pixels,
                               (face.embolden ? ImGuiFreeTypeBuilderFlags_Bold : 0) |
                                   (face.slant ? ImGuiFreeTypeBuilderFlags_Oblique : 0),
                               rangesOf(own)});
      *glyphs += own.size();
    }
    bool bold = key.face == FontFace::SansBold || key.face == FontFace::SansBoldItalic ||
                key.face == FontFace::MonoBold || key.face == FontFace::MonoBoldItalic;
    bool italic = key.face == FontFace::SansItalic || key.face == FontFace::SansBoldItalic ||
                  key.face == FontFace::MonoItalic || key.face == FontFace::MonoBoldItalic;
    float faceSpan = spanPerEm(face);
    for (const auto& [file, cps] : borrowed) {
      std::shared_ptr<const sys::MappedFile> more = fileData(file->path);
      if (more->empty()) continue;
      float span = spanPerEm(*file);
      float size =
          faceSpan > 0 && span > 0 ? std::round(entry.pixels * span / faceSpan) : entry.pixels;
      // A fallback face is regular: let FreeType make its glyphs match the face.
      entry.sources.push_back({more, file->index, size,
                               (bold ? ImGuiFreeTypeBuilderFlags_Bold : 0) |
                                   (italic ? ImGuiFreeTypeBuilderFlags_Oblique : 0),
                               rangesOf(cps)});
      *glyphs += cps.size();
    }
  }
  return plan;
}

std::unique_ptr<FontSystem::AtlasBuild> FontSystem::planBuild() {
  for (auto& [key, cps] : pending_) requested_[key].insert(cps.begin(), cps.end());
  pending_.clear();
  // A size first met after prepare() gets the document's characters too, so that it is built
  // once rather than again for each new character that scrolls into view.
  for (auto& [key, cps] : requested_) {
    for (char32_t c : announcedFor(key)) {
      if (documentGlyph(key.face, c)) cps.insert(c);
    }
  }
  requested_[pixelKey({FontFace::Sans, kDefaultTextSize})];
  // What was asked is now what the atlas holds: the bits that spare asking twice start anew
  // from it, or a later prepare() would ask for these characters again and build for nothing.
  asked_.clear();
  askedBits_ = nullptr;
  auto build = std::make_unique<AtlasBuild>();
  for (const auto& [key, cps] : requested_) build->keys.push_back(key);
  build->full = planAtlas(true, &build->glyphs);
  build->base = planAtlas(false, &build->baseGlyphs);
  return build;
}

void FontSystem::bake(AtlasBuild& build) {
  auto start = std::chrono::steady_clock::now();
  build.baked = bakeAtlas(build.full);
  // Too many glyphs for one texture: keep only the base set of every face and size.
  build.leftOut = !build.baked.fits;
  if (build.leftOut) {
    build.baked = bakeAtlas(build.base);
    build.glyphs = build.baseGlyphs;
  }
  build.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void FontSystem::adopt(std::shared_ptr<AtlasBuild> build) {
  fonts_.clear();
  for (std::size_t i = 0; i < build->keys.size(); ++i) {
    fonts_[build->keys[i]] = build->baked.fonts[i];
  }
  atlas_ = std::move(build->baked.atlas);
  lastFont_ = nullptr;
  leftOut_ = build->leftOut;
  built_ = true;
  lastBuildGlyphs_ = build->glyphs;
  lastBuildMs_ = build->milliseconds;
  // The atlas keeps pointers into the plan's ranges.
  current_ = std::move(build);
}

void FontSystem::rebuild() {
  std::unique_ptr<AtlasBuild> build = planBuild();
  bake(*build);
  adopt(std::move(build));
}

ImFont* FontSystem::defaultFont() {
  auto it = fonts_.find(pixelKey({FontFace::Sans, kDefaultTextSize}));
  if (it != fonts_.end()) return it->second;
  return fonts_.empty() ? nullptr : fonts_.begin()->second;
}

}  // namespace pyx::toolkit::detail
