// Internal: the font files the window draws with, found with fontconfig: one file for each
// face of the toolkit, and the fallback fonts, in fontconfig's order of preference, for code
// points a face lacks.
#pragma once

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/text_measurer.h"

namespace pyx::toolkit::detail {

struct FontFile {
  std::string path;
  int index = 0;          // face index in a collection
  bool embolden = false;  // asked for bold and got a regular face: FreeType makes it bold
  bool slant = false;     // asked for italic and got an upright face: FreeType slants it
  bool color = false;     // colour bitmaps (emoji): drawn by the toolkit, not the atlas
  FcCharSet* charset = nullptr;

  bool has(char32_t c) const { return charset && FcCharSetHasChar(charset, c); }
};

class FontCatalog {
 public:
  FontCatalog();
  ~FontCatalog();
  FontCatalog(const FontCatalog&) = delete;
  FontCatalog& operator=(const FontCatalog&) = delete;

  const FontFile& face(FontFace face) const { return faces_[static_cast<std::size_t>(face)]; }
  // The most preferred font other than the faces that has the code point, or null.
  const FontFile* fallback(char32_t c);
  // The most preferred colour font that has the code point, or null.
  const FontFile* colorFallback(char32_t c) const;

 private:
  std::array<FontFile, 8> faces_;
  std::vector<FontFile> fallbacks_;
  std::unordered_map<char32_t, const FontFile*> fallbackCache_;
};

}  // namespace pyx::toolkit::detail
