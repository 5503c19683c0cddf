// Baking a font atlas apart from the font system that plans it: a plan names every font file,
// face, size and code-point range; baking rasterises and packs them into a new ImGui atlas and
// touches nothing else, so it may run on any thread while the window goes on drawing with the
// atlas it has.
#pragma once

#include <imgui.h>

#include <memory>
#include <vector>

#include "sys/mapped_file.h"

namespace pyx::toolkit::detail {

// One font file's share of an atlas entry: the entry's own face first, then the fallback
// faces merged into it for the code points it lacks.
struct AtlasSource {
  std::shared_ptr<const sys::MappedFile> file;  // kept mapped while a bake may read it
  int index = 0;                                // of the face within the file
  float pixels = 0;
  int flags = 0;                // ImGui's FreeType builder flags (emboldened, slanted)
  std::vector<ImWchar> ranges;  // ImGui's pairs of first and last code point, ended by 0
};

// One face at one pixel size.
struct AtlasEntry {
  float pixels = 0;
  bool builtIn = false;  // no usable file for the face: ImGui's own font, the sources merged in
  std::vector<AtlasSource> sources;
};

struct AtlasPlan {
  std::vector<AtlasEntry> entries;
  int desiredWidth = 0;  // 0 lets ImGui choose
  int maxTextureSize = 0;
};

struct BakedAtlas {
  std::unique_ptr<ImFontAtlas> atlas;
  std::vector<ImFont*> fonts;  // by entry of the plan
  bool fits = false;           // built, and within the texture limit
};

// Any thread. The plan must live until the result is dropped (the atlas keeps its ranges).
BakedAtlas bakeAtlas(const AtlasPlan& plan);

}  // namespace pyx::toolkit::detail
