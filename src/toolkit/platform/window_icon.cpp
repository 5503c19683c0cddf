/*
 * Decodes the PNG pictures compiled into the program and hands all that decode to GLFW in one
 * call, as candidate sizes for the window's icon.
 */
#include "toolkit/platform/window_icon.h"

#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <array>
#include <span>
#include <vector>

namespace pyx::toolkit::detail {

namespace {

// PNG files from data/icons, turned into byte lists at build time.
constexpr unsigned char kIcon48[] = {
#include "pyx-48.png.inc"
};
constexpr unsigned char kIcon128[] = {
#include "pyx-128.png.inc"
};
constexpr std::array<std::span<const unsigned char>, 2> kIcons = {std::span(kIcon48),
                                                                  std::span(kIcon128)};

}  // namespace

void setWindowIcon(GLFWwindow* window) {
  std::vector<GLFWimage> images;
  std::vector<stbi_uc*> pixels;
  for (std::span<const unsigned char> png : kIcons) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, the layout GLFWimage needs.
    stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height,
                                          &channels, 4);
    if (!rgba) continue;
    // Kept until the call below, because each GLFWimage only points at these pixels.
    pixels.push_back(rgba);
    images.push_back({width, height, rgba});
  }
  // A count of zero would tell GLFW to go back to the default icon, so the call is skipped.
  if (!images.empty()) glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
  // GLFW copies the pixels before it returns.
  for (stbi_uc* p : pixels) stbi_image_free(p);
}

}  // namespace pyx::toolkit::detail
