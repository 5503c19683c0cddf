// Internal: what draws glyph runs. The window's font system implements it; DrawContext calls it.
#pragma once

#include <imgui.h>

#include "toolkit/text_layout.h"

namespace pyx::toolkit::detail {

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // `topLeft` is the pixel position of the run's left edge on the layout's top; the run's
  // baseline lies run.baseline units below it.
  virtual void drawRun(ImDrawList& list, const GlyphRun& run, ImVec2 topLeft, float scale,
                       ImU32 color) = 0;
  // The ImGui font for a toolkit font and its pixel size at `scale`.
  virtual ImFont* font(const FontKey& key, float scale, float* pixelSize) = 0;
};

inline ImU32 toImColor(Color c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

}  // namespace pyx::toolkit::detail
