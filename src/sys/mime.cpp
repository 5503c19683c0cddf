/*
 * Labels files by extension: extensionOf cuts the extension from a path, and mimeTypeByExtension
 * lowers its letters and scans a constant table from the top. Both return views and no copies: a
 * type points at a string literal, while an extension points into the caller's path and is valid
 * only as long as that text.
 */
#include "sys/mime.h"

#include <array>
#include <string>

namespace pyx::sys {

namespace {

struct MimeEntry {
  std::string_view extension;  // lower case, with the dot
  std::string_view type;
};

// Images first (what the page embeds), then the common web and document types.
constexpr std::array kMimeTable = {
    MimeEntry{".apng", "image/apng"},       MimeEntry{".avif", "image/avif"},
    MimeEntry{".bmp", "image/bmp"},         MimeEntry{".gif", "image/gif"},
    MimeEntry{".ico", "image/x-icon"},      MimeEntry{".jpe", "image/jpeg"},
    MimeEntry{".jpeg", "image/jpeg"},       MimeEntry{".jpg", "image/jpeg"},
    MimeEntry{".jxl", "image/jxl"},         MimeEntry{".png", "image/png"},
    MimeEntry{".svg", "image/svg+xml"},     MimeEntry{".svgz", "image/svg+xml"},
    MimeEntry{".tif", "image/tiff"},        MimeEntry{".tiff", "image/tiff"},
    MimeEntry{".webp", "image/webp"},       MimeEntry{".css", "text/css"},
    MimeEntry{".csv", "text/csv"},          MimeEntry{".htm", "text/html"},
    MimeEntry{".html", "text/html"},        MimeEntry{".js", "text/javascript"},
    MimeEntry{".json", "application/json"}, MimeEntry{".md", "text/markdown"},
    MimeEntry{".mjs", "text/javascript"},   MimeEntry{".mp3", "audio/mpeg"},
    MimeEntry{".mp4", "video/mp4"},         MimeEntry{".ogg", "audio/ogg"},
    MimeEntry{".pdf", "application/pdf"},   MimeEntry{".txt", "text/plain"},
    MimeEntry{".wasm", "application/wasm"}, MimeEntry{".wav", "audio/wav"},
    MimeEntry{".webm", "video/webm"},       MimeEntry{".woff", "font/woff"},
    MimeEntry{".woff2", "font/woff2"},      MimeEntry{".xml", "text/xml"},
    MimeEntry{".zip", "application/zip"},
};

// No extension in the table is longer than this; longer ones cannot match.
constexpr std::size_t kMaxExtension = 8;

}  // namespace

std::string_view mimeTypeByExtension(std::string_view extension) {
  // Checked before the copy, so the scan and the string below stay at eight characters or fewer.
  if (extension.size() > kMaxExtension) return {};
  std::string lower(extension);
  for (char& c : lower) {
    // Only A to Z are shifted, whatever the locale: ".PNG" becomes ".png".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const MimeEntry& entry : kMimeTable) {
    // The dot takes part in the comparison, so "png" finds nothing.
    if (entry.extension == lower) return entry.type;
  }
  return {};
}

std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: in "a.d/file" the name starts at 4 and the
  // dot is at 1, so the result is empty.
  if (dot == std::string_view::npos || dot < nameStart) return {};
  return path.substr(dot);
}

}  // namespace pyx::sys
