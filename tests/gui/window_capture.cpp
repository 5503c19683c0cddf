// A picture of an X window straight from the X server (kept out of the headers: Xlib's macros
// clash with ordinary names).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace pyx::gui::test {

namespace {

// The shift that brings a channel mask's lowest bit to bit 0.
int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

bool captureWindow(unsigned long id, std::vector<unsigned char>& rgb, int& width, int& height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWindowAttributes attributes{};
  bool ok = XGetWindowAttributes(display, id, &attributes) != 0;
  XImage* image = ok ? XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                     : nullptr;
  if (image) {
    width = attributes.width;
    height = attributes.height;
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    int rs = shiftOf(image->red_mask);
    int gs = shiftOf(image->green_mask);
    int bs = shiftOf(image->blue_mask);
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        rgb[at++] = static_cast<unsigned char>((pixel & image->red_mask) >> rs);
        rgb[at++] = static_cast<unsigned char>((pixel & image->green_mask) >> gs);
        rgb[at++] = static_cast<unsigned char>((pixel & image->blue_mask) >> bs);
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return image != nullptr;
}

}  // namespace pyx::gui::test
