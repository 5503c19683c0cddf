// Text drawn from a shaper's glyphs (right-to-left and joining scripts, marks) in a real window
// under Xvfb: the glyphs of a long line share textures, so that the line costs a few draw calls
// rather than one for each glyph, which made such documents scroll at 20 ms a frame.
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/rich_text.h"

namespace tk = pyx::toolkit;

int main() {
  auto app = tk::App::create("org.pyx.shaped-draw-test");
  if (!app) {
    std::fprintf(stderr, "shaped_draw_e2e: %s\n", app.error().message.c_str());
    return 1;
  }
  auto window = (*app)->createWindow("shaped draw test");
  if (!window) {
    std::fprintf(stderr, "shaped_draw_e2e: %s\n", window.error().message.c_str());
    return 1;
  }
  tk::Window& win = **window;
  std::string text;
  for (int i = 0; i < 6; ++i) text += "هذه فقرة مكتوبة باللغة العربية لاختبار العرض. ";
  tk::Segments segments;
  segments.push_back(std::make_unique<tk::TextSegment>(text, tk::TextStyle{}));
  win.setContent(std::make_unique<tk::RichText>(std::move(segments)));
  win.resize({800, 600});
  win.show();
  // Frames until the fonts are baked and the glyphs drawn.
  for (int i = 0; i < 30; ++i) (*app)->step(false);

  ImDrawData* data = ImGui::GetDrawData();
  if (!data) {
    std::fprintf(stderr, "shaped_draw_e2e: no frame was drawn\n");
    return 1;
  }
  int commands = 0;
  int images = 0;  // vertices of pictures: four a glyph
  for (int i = 0; i < data->CmdListsCount; ++i) {
    commands += data->CmdLists[i]->CmdBuffer.Size;
    images += data->CmdLists[i]->VtxBuffer.Size;
  }
  std::printf("draw commands %d, vertices %d\n", commands, images);
  // Some 250 glyphs are drawn; with a texture each they took as many commands.
  if (images < 4 * 200) {
    std::fprintf(stderr, "shaped_draw_e2e: the line was not drawn (%d vertices)\n", images);
    return 1;
  }
  if (commands > 20) {
    std::fprintf(stderr, "shaped_draw_e2e: %d draw commands for one line of text\n", commands);
    return 1;
  }
  return 0;
}
