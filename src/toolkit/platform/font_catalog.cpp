/*
 * Asks fontconfig, once at construction, for the best file for each of the eight faces and then
 * for a sorted list of fallback fonts. Both kinds of answer are reduced to FontFile records that
 * outlive the fontconfig patterns. Later look-ups only scan those records, and the pointers they
 * return stay valid because the fallback list no longer changes.
 */
#include "toolkit/platform/font_catalog.h"

namespace pyx::toolkit::detail {

namespace {

// The order matters: face() indexes by FontFace, and the constructor reads bold from bit 0 and
// italic from bit 1, so entry 5 (binary 101) is monospace bold.
constexpr std::array<const char*, 8> kPatterns = {
    "sans-serif", "sans-serif:bold", "sans-serif:italic", "sans-serif:bold:italic",
    "monospace",  "monospace:bold",  "monospace:italic",  "monospace:bold:italic",
};

FontFile fileOf(FcPattern* font, bool wantBold, bool wantItalic) {
  FontFile f;
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path) {
    f.path = reinterpret_cast<const char*>(path);
  }
  FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  // A demibold match already counts as bold and is not thickened again.
  f.embolden = wantBold && weight < FC_WEIGHT_DEMIBOLD;
  f.slant = wantItalic && slant == FC_SLANT_ROMAN;
  FcBool color = FcFalse;
  FcPatternGetBool(font, FC_COLOR, 0, &color);
  f.color = color == FcTrue;
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
    // Takes a reference of its own, since the caller destroys the pattern; the destructor gives it
    // back.
    f.charset = FcCharSetCopy(charset);
  }
  return f;
}

FcPattern* pattern(const char* name) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

}  // namespace

FontCatalog::FontCatalog() {
  FcInit();
  for (std::size_t i = 0; i < kPatterns.size(); ++i) {
    FcPattern* p = pattern(kPatterns[i]);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, p, &result)) {
      faces_[i] = fileOf(match, (i & 1) != 0, (i & 2) != 0);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
  }
  FcPattern* p = pattern("sans-serif");
  FcResult result = FcResultNoMatch;
  // FcTrue trims fonts that add no characters to those before them.
  if (FcFontSet* set = FcFontSort(nullptr, p, FcTrue, nullptr, &result)) {
    for (int i = 0; i < set->nfont; ++i) {
      FontFile f = fileOf(set->fonts[i], false, false);
      if (!f.path.empty()) fallbacks_.push_back(std::move(f));
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(p);
}

FontCatalog::~FontCatalog() {
  for (FontFile& f : faces_) {
    if (f.charset) FcCharSetDestroy(f.charset);
  }
  for (FontFile& f : fallbacks_) {
    if (f.charset) FcCharSetDestroy(f.charset);
  }
}

const FontFile* FontCatalog::fallback(char32_t c) {
  auto it = fallbackCache_.find(c);
  if (it != fallbackCache_.end()) return it->second;
  const FontFile* found = nullptr;
  for (const FontFile& f : fallbacks_) {
    if (f.has(c)) {
      found = &f;
      break;
    }
  }
  // Misses are cached as null too, so an uncovered code point is scanned for once.
  fallbackCache_.emplace(c, found);
  return found;
}

}  // namespace pyx::toolkit::detail

namespace pyx::toolkit::detail {

// Skips monochrome fonts that fallback() might return first.
const FontFile* FontCatalog::colorFallback(char32_t c) const {
  for (const FontFile& f : fallbacks_) {
    if (f.color && f.has(c)) return &f;
  }
  return nullptr;
}

}  // namespace pyx::toolkit::detail
