// Whether a picture written by a window test is usable: a PNG of the window's size with more
// than a handful of colours in it (a blank or half-drawn frame has few). Says why on stderr
// when it is not.
#pragma once

#include <stb_image.h>

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>

namespace pyx::testing {

inline bool checkPicture(const std::string& path, int width, int height, std::size_t minColours) {
  int w = 0;
  int h = 0;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) {
    std::fprintf(stderr, "%s: not written or not a PNG\n", path.c_str());
    return false;
  }
  std::set<unsigned> colours;
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i) {
    colours.insert(data[i * 3] << 16 | data[i * 3 + 1] << 8 | data[i * 3 + 2]);
  }
  stbi_image_free(data);
  bool ok = w == width && h == height && colours.size() > minColours;
  if (!ok) std::fprintf(stderr, "%s: %dx%d, %zu colours\n", path.c_str(), w, h, colours.size());
  return ok;
}

}  // namespace pyx::testing
