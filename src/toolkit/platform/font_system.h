// Internal: the window's fonts. It measures text for layout (TextMeasurer) and draws glyph runs
// with one ImGui font atlas. ImGui 1.86 bakes its atlas once, so the atlas holds,
// for every face and pixel size that text has used, the code points measured so far (plus
// ASCII, Latin-1 and a few interface marks), with fallback fonts merged in for code points the
// face lacks. Measuring a code point the atlas lacks records it; the window then builds a new
// atlas on another thread, at most once per batch of new text (a new document, a zoom), and
// meanwhile draws with the one it has (a missing size scaled from the nearest). Glyphs
// the atlas cannot hold (beyond U+FFFF, colour emoji) come from PictureGlyphs, and so do the
// glyphs of shaped text: HarfBuzz picks them by index, which the atlas does not know.
#pragma once

#include <imgui.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "sys/mapped_file.h"
#include "toolkit/font_shaper.h"
#include "toolkit/platform/atlas_bake.h"
#include "toolkit/platform/font_catalog.h"
#include "toolkit/platform/picture_glyphs.h"
#include "toolkit/text_layout.h"
#include "toolkit/text_measurer.h"

namespace pyx::toolkit::detail {

class FontSystem final : public TextMeasurer {
 public:
  // `maxTextureSize` is GL's limit, or a guess at it until GL is up; the atlas stays within it.
  explicit FontSystem(int maxTextureSize);
  ~FontSystem() override;

  // The atlas that ImGui draws from; the window's ImGui context shares it. A new build replaces
  // it: the window points its context at the new one.
  ImFontAtlas* atlas() { return atlas_.get(); }
  // GL's real limit, once known: an atlas built for a guess is built again if it does not fit,
  // or if it left glyphs out that the real limit has room for.
  void setMaxTextureSize(int size);

  float scale() const { return scale_; }
  // Text is baked at size x scale pixels; a new scale rebuilds everything.
  void setScale(float scale);

  // True when measured text needs glyphs that the atlas lacks.
  bool needsRebuild() const { return !pending_.empty() || !built_; }
  // True when fonts or characters were asked for that the atlas lacks (not merely unbuilt).
  bool hasPending() const { return !pending_.empty(); }
  // Builds the atlas (CPU side); the caller uploads the texture and makes defaultFont() ImGui's
  // default. Between frames only, or on one other thread while nothing else uses the fonts.
  void rebuild();
  // The same in three steps, so that the slow middle one runs on another thread while the UI
  // thread goes on drawing with the atlas it has: planBuild() (UI thread) takes in what text
  // asked for and settles every file, face and range; bake() (any thread) rasterises and packs;
  // adopt() (UI thread) puts the new atlas in place, after which the caller uploads it.
  struct AtlasBuild;
  std::unique_ptr<AtlasBuild> planBuild();
  static void bake(AtlasBuild& build);
  void adopt(std::shared_ptr<AtlasBuild> build);
  ImFont* defaultFont();
  // Milliseconds the last build took, and how many glyphs it baked.
  double lastBuildMilliseconds() const { return lastBuildMs_; }
  std::size_t lastBuildGlyphs() const { return lastBuildGlyphs_; }
  void releaseTextures() { pictures_.releaseTextures(); }

  FontMetrics metrics(const FontKey& font) override;
  GlyphMetrics glyph(const FontKey& font, char32_t codePoint) override;
  void prepare(const TextToPrepare& text, bool forgetOthers) override;
  void shape(const FontKey& font, std::string_view text, bool rightToLeft,
             std::vector<ShapedCluster>& clusters, std::vector<ShapedGlyph>& glyphs) override;
  // Draws a run with its left edge on its layout's top at `topLeft` (pixels).
  void drawRun(ImDrawList& list, const GlyphRun& run, ImVec2 topLeft, float scale, ImU32 color);

 private:
  // A face at a whole number of pixels: one entry of the atlas.
  struct PixelKey {
    FontFace face;
    int pixels;
    friend auto operator<=>(const PixelKey&, const PixelKey&) = default;
  };
  enum class Route : std::uint8_t { Atlas, Picture, Missing };

  PixelKey pixelKey(const FontKey& key) const;
  // Starts again from nothing asked for: the next frame builds the atlas anew.
  void forgetRequests();
  // The atlas font for a key, or the nearest one to scale when the key is not built yet.
  ImFont* lookup(const PixelKey& key, float* factor);
  Route route(FontFace face, char32_t c);
  PictureGlyph* picture(const PixelKey& key, char32_t c);
  // The line's ascent and descent at a key, in pixels, for pictures placed on it.
  std::pair<float, float> lineExtent(const PixelKey& key);
  // The font file a cluster of text of a face is shaped with.
  const FontFile* fileFor(FontFace face, std::string_view cluster, const FontFile* current);
  // The shaper's number for a file (0 when it cannot be read).
  std::uint32_t shapeFont(const FontFile& file);
  // The pixel size a file is shaped and drawn at for a key: fallback fonts matched to the face.
  int shapePixels(const PixelKey& key, const FontFile& file);
  void shapeWith(const PixelKey& key, const FontFile& file, std::string_view text,
                 std::uint32_t offset, bool rightToLeft, std::vector<ShapedCluster>& clusters,
                 std::vector<ShapedGlyph>& glyphs);
  void drawShaped(ImDrawList& list, const GlyphRun& run, float x, float baseline, float scale,
                  ImU32 color);
  // Whether a character of the document is baked into the atlas for a face ahead of its use.
  bool documentGlyph(FontFace face, char32_t c);
  // Records that text of a key uses a code point the atlas may lack (into pending_).
  void ask(const PixelKey& key, char32_t c);
  // Every face and size asked for, with the document's characters or with the base set only.
  AtlasPlan planAtlas(bool extrasToo, std::size_t* glyphs);
  // A font file, mapped rather than read: FreeType touches only the glyphs it bakes.
  std::shared_ptr<const sys::MappedFile> fileData(const std::string& path);
  // A font's ascender plus descender per em: ImGui sizes a font so that this span is its pixel
  // size, so fonts with a taller span look smaller unless their size is raised to match.
  float spanPerEm(const FontFile& file);

  std::unique_ptr<ImFontAtlas> atlas_;
  std::shared_ptr<AtlasBuild> current_;  // the plan the atlas was baked from
  int maxTextureSize_;
  float scale_ = 1;
  FontCatalog catalog_;
  PictureGlyphs pictures_;
  FontShaper shaper_;
  std::vector<const FontFile*> shapeFiles_;  // by the shaper's number less one
  std::map<PixelKey, ImFont*> fonts_;
  std::map<PixelKey, std::set<char32_t>> requested_;       // what the atlas was asked to hold
  std::map<PixelKey, std::set<char32_t>> pending_;         // measured since, not in the atlas
  std::map<std::pair<FontFace, char32_t>, Route> routes_;  // beyond the BMP
  // Routes of BMP code points by face, 0 while unknown and 1 + the route after: text is
  // measured a character at a time, and a map look-up each time showed in long documents.
  std::array<std::vector<std::uint8_t>, 8> bmpRoutes_;
  // For each key, a bit per BMP code point that requested_ or pending_ holds already.
  std::map<PixelKey, std::vector<bool>> asked_;
  PixelKey askedKey_{FontFace::Sans, 0};
  std::vector<bool>* askedBits_ = nullptr;
  std::map<std::string, std::shared_ptr<const sys::MappedFile>> files_;
  std::map<std::pair<std::string, int>, float> spans_;
  std::vector<char32_t> documentCodePoints_;  // every key gets these (prepare())
  // Keys announced only for a few characters (headings), and those: a heading's large sizes
  // would otherwise hold every character of the document, and a CJK text's would crowd the
  // atlas out of its texture.
  std::set<PixelKey> fewKeys_;
  std::vector<char32_t> fewCodePoints_;
  // What prepare() announced for a key.
  std::span<const char32_t> announcedFor(const PixelKey& key) const;
  bool built_ = false;
  bool leftOut_ = false;  // the last build kept only the base set: the texture was too small
  PixelKey lastKey_{FontFace::Sans, 0};
  ImFont* lastFont_ = nullptr;
  float lastFactor_ = 1;
  bool lastExact_ = false;  // lastFont_ is the font of lastKey_ itself, not a stand-in
  double lastBuildMs_ = 0;
  std::size_t lastBuildGlyphs_ = 0;
};

struct FontSystem::AtlasBuild {
  std::vector<PixelKey> keys;  // of the plans' entries, in order
  AtlasPlan full;              // the base set and every character asked for
  // The base set alone, for when the full one does not fit. Planned with it, though seldom
  // baked: planning reads the catalog and the asked-for sets, which the baking thread may not.
  AtlasPlan base;
  std::size_t glyphs = 0;
  std::size_t baseGlyphs = 0;
  BakedAtlas baked;
  bool leftOut = false;
  double milliseconds = 0;
};

}  // namespace pyx::toolkit::detail
