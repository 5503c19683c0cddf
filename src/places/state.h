// The text of the state file, internal to the places library and its tests. A first line
// "pyx places 1", then one line per document, oldest first: the line, the size, the
// modification time in nanoseconds and the path, separated by tabs (the path last, so that it
// may hold tabs itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyx::places::detail {

inline constexpr std::string_view kHeader = "pyx places 1";

// A state file longer than this is not one of ours (kMaxPlaces entries of the longest paths
// stay well below it).
inline constexpr std::size_t kMaxStateBytes = 1 << 20;

// The longest path remembered, as the system's own limit.
inline constexpr std::size_t kMaxPath = 4096;

struct Entry {
  std::int64_t line = 1;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;
  std::string path;
};

// The entries of a state file's text, oldest first; nothing when any part of it is not in the
// form above.
std::optional<std::vector<Entry>> parseState(std::string_view text);

std::string formatState(const std::vector<Entry>& entries);

}  // namespace pyx::places::detail
