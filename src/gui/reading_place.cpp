/*
 * Turns a place in the view into a source line and keeps that line per file in the state file,
 * keyed by the file's path.
 */
#include "gui/reading_place.h"

#include <algorithm>

#include "places/places.h"

namespace pyx::gui {

std::int64_t sourceLineOf(const LoadedDoc& doc, Anchor place) {
  const std::vector<Part>& parts = doc.parts.parts;
  if (parts.empty()) return 1;
  // A block index past the end is taken as the last part.
  const Part& part = parts[std::min(place.block, parts.size() - 1)];
  if (part.line > 0) return part.line;
  // The notes and what stands before them carry no line: count to the first byte.
  std::string_view source = doc.doc->source;
  std::size_t end = std::min<std::size_t>(part.begin, source.size());
  return 1 + std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(end), '\n');
}

std::optional<std::int64_t> rememberedLine(const std::string& path) {
  std::optional<places::FileKey> key = places::keyOf(path);
  std::string file = places::stateFile();
  if (!key || file.empty()) return std::nullopt;
  std::optional<places::Place> place = places::load(file, *key);
  if (!place) return std::nullopt;
  return place->line;
}

sys::Result<void> rememberLine(const std::string& path, std::int64_t line) {
  std::optional<places::FileKey> key = places::keyOf(path);
  std::string file = places::stateFile();
  // Having no key or no state file counts as success, so callers see an error only when storing
  // fails.
  if (!key || file.empty()) return {};
  return places::remember(file, *key, std::max<std::int64_t>(1, line));
}

}  // namespace pyx::gui
