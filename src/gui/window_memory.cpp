/*
 * Keeps the window's zoom and size as a short text file with one setting a line. Reading goes
 * through parseWindowMemory(), which leaves the default where a line is rejected; writing goes
 * through formatWindowMemory() and replaces the file as a whole. Both directions test sizes with
 * goodSide(), so a size that reading would refuse is not written. An empty path means there is
 * nowhere to keep anything.
 */
#include "gui/window_memory.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "gui/zoom_theme.h"
#include "places/places.h"
#include "sys/atomic_file.h"
#include "sys/fs.h"
#include "sys/path.h"

namespace pyx::gui {

namespace {

// Sizes outside these are no window a reader left (a typo, a screen long gone).
constexpr float kMinSide = 200;
constexpr float kMaxSide = 16384;
// Longer is not a file of ours.
constexpr std::size_t kMaxBytes = 4096;

// The whole word must be one finite number: "1.25x" stops short of the word's end and is refused,
// and so is "inf", which from_chars() itself accepts.
std::optional<float> number(std::string_view word) {
  float v = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    // After the last word this is npos, which substr() takes as "the rest" but remove_prefix()
    // must not be given.
    std::size_t stop = line.find(' ');
    out.push_back(line.substr(0, stop));
    line.remove_prefix(stop == std::string_view::npos ? line.size() : stop);
  }
  return out;
}

bool goodSide(float v) {
  return v >= kMinSide && v <= kMaxSide;
}

}  // namespace

std::string windowMemoryFile() {
  std::string places = places::stateFile();
  return places.empty() ? std::string() : sys::joinPath(sys::dirName(places), "window");
}

WindowMemory parseWindowMemory(std::string_view text) {
  WindowMemory out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::vector<std::string_view> w = words(line);
    if (w.size() == 2 && w[0] == "zoom") {
      if (auto z = number(w[1])) {
        // Only a step the keys reach: a zoom of 0 or 1e9 would make the window unusable.
        for (float step : kZoomSteps) {
          // The step is stored, not the number read, so the zoom is exactly an entry of
          // kZoomSteps: 1.2504 becomes 1.25, while 1.3 is near no step and changes nothing.
          if (std::abs(step - *z) < 1e-3f) out.zoom = step;
        }
      }
    } else if (w.size() == 3 && w[0] == "size") {
      auto width = number(w[1]);
      auto height = number(w[2]);
      // Both sides or neither: "size 1000 50" is dropped whole, because 50 is below kMinSide.
      if (width && height && goodSide(*width) && goodSide(*height)) {
        out.size = toolkit::Size{*width, *height};
      }
    }
  }
  return out;
}

std::string formatWindowMemory(const WindowMemory& memory) {
  // Written without the locale, as it is read.
  char zoom[32];
  auto done = std::to_chars(zoom, zoom + sizeof zoom, memory.zoom);
  std::string out = "zoom " + std::string(zoom, done.ptr) + "\n";
  if (memory.size && goodSide(memory.size->width) && goodSide(memory.size->height)) {
    out += "size " + std::to_string(std::lround(memory.size->width)) + " " +
           std::to_string(std::lround(memory.size->height)) + "\n";
  }
  return out;
}

WindowMemory readWindowMemory(const std::string& file) {
  if (file.empty()) return {};
  auto text = sys::readFile(file);
  // A file that is too long counts as missing; its beginning is not used.
  if (!text || text->size() > kMaxBytes) return {};
  return parseWindowMemory(*text);
}

sys::Result<void> keepWindowMemory(const std::string& file, const WindowMemory& memory) {
  if (file.empty()) return sys::fail("no state folder: neither XDG_STATE_HOME nor HOME is set");
  std::error_code error;
  // A folder that already exists leaves error clear, so this can run on each save.
  std::filesystem::create_directories(sys::dirName(file), error);
  if (error) return sys::fail("create " + sys::dirName(file) + ": " + error.message());
  return sys::writeFileAtomically(file, formatWindowMemory(memory));
}

}  // namespace pyx::gui
