#include "toolkit/platform/atlas_bake.h"

#include <imgui_freetype.h>

namespace pyx::toolkit::detail {

namespace {

// ImGui's atlas asks for a writable pointer to a font file, yet only reads it (FreeType makes
// a face from memory); the file is mapped read-only, so a write would fault rather than pass.
void* writable(const sys::MappedFile& file) {
  return const_cast<char*>(file.bytes().data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

}  // namespace

BakedAtlas bakeAtlas(const AtlasPlan& plan) {
  BakedAtlas out;
  out.atlas = std::make_unique<ImFontAtlas>();
  ImFontAtlas& atlas = *out.atlas;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  atlas.TexDesiredWidth = plan.desiredWidth;
  for (const AtlasEntry& entry : plan.entries) {
    ImFont* font = nullptr;
    if (entry.builtIn) {
      // No usable font file at all: ImGui's built-in font keeps the window readable.
      ImFontConfig cfg;
      cfg.SizePixels = entry.pixels;
      font = atlas.AddFontDefault(&cfg);
    }
    for (const AtlasSource& source : entry.sources) {
      ImFontConfig cfg;
      cfg.MergeMode = font != nullptr;
      // Lent, not copied: ImGui would copy every file for every face and size it is given.
      // It is taken back below, before the atlas could free it.
      cfg.FontDataOwnedByAtlas = true;
      cfg.FontNo = source.index;
      cfg.GlyphRanges = source.ranges.data();
      cfg.FontBuilderFlags = source.flags;
      ImFont* added = atlas.AddFontFromMemoryTTF(writable(*source.file),
                                                 static_cast<int>(source.file->bytes().size()),
                                                 source.pixels, &cfg);
      if (!font) font = added;
    }
    out.fonts.push_back(font);
  }
  const bool built = atlas.Build();
  for (ImFontConfig& cfg : atlas.ConfigData) cfg.FontData = nullptr;
  out.fits =
      built && atlas.TexWidth <= plan.maxTextureSize && atlas.TexHeight <= plan.maxTextureSize;
  return out;
}

}  // namespace pyx::toolkit::detail
