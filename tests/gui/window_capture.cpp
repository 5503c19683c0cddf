// A picture of an X window straight from the X server, and windows found by their titles read
// as the UTF-8 the program set, whatever the locale of the test (kept out of the headers:
// Xlib's macros clash with ordinary names).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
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

// The window's _NET_WM_NAME, the UTF-8 title GLFW sets; else its WM_NAME as stored.
std::string titleOf(Display* display, Window w) {
  Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  for (auto [property, type] : {std::pair{netName, utf8}, {XA_WM_NAME, AnyPropertyType}}) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, property, 0, 1024, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data) {
      std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      if (actual != None) return title;
    }
  }
  return {};
}

// The first mapped window at or below `w` whose title contains `part`.
Window findTitled(Display* display, Window w, const std::string& part) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable &&
      titleOf(display, w).find(part) != std::string::npos) {
    return w;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = findTitled(display, children[i], part);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

unsigned long windowTitled(const std::string& part) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  Window found = findTitled(display, DefaultRootWindow(display), part);
  XCloseDisplay(display);
  return found;
}

std::string windowTitle(unsigned long id) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::string title = titleOf(display, id);
  XCloseDisplay(display);
  return title;
}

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
