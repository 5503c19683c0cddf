// The reading place remembered for each document: the source line a viewer showed when the
// reader left it, so that the document opens there the next time. Places live in one small file
// in the XDG state folder ($XDG_STATE_HOME/pyx/places, by default ~/.local/state/pyx/places),
// replaced atomically on every change and holding at most kMaxPlaces documents: the one left
// longest ago is dropped first. A state file that cannot be read or is not in the expected form
// counts as empty. Standard input has no place.
//
// A document is known by its absolute path; its size and modification time are kept beside the
// line. A file that changed since keeps its place all the same, reported as changed: the place
// is a source line, and an edit elsewhere in the file leaves the same words near it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sys/error.h"

namespace pyx::places {

// Documents remembered at most; more would make every start read a longer file.
inline constexpr std::size_t kMaxPlaces = 100;

// A document as it is on disk: its absolute, clean path, its size and its modification time.
struct FileKey {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;  // nanoseconds since the epoch
};

// The key of the document at path, or nothing: for standard input ("-" or an empty path), for
// the names of descriptors and devices under /dev and /proc, and for anything that is not a
// regular file.
std::optional<FileKey> keyOf(std::string_view path);

struct Place {
  std::int64_t line = 1;  // 1-based source line
  bool changed = false;   // the size or modification time differs from when it was left
};

// The state file given the values of XDG_STATE_HOME and HOME (either may be null); empty when
// neither names an absolute directory, and then no place is kept.
std::string stateFileFor(const char* stateHome, const char* home);
// The same from the environment.
std::string stateFile();

// The place remembered for the document, if any.
std::optional<Place> load(const std::string& stateFile, const FileKey& key);

// Remembers `line` for the document as it is when it is left (its key made then), as the
// newest entry. Refuses a key that is no absolute path or holds a line end, and a line below 1;
// the error of creating the folder or writing the file is returned as it is.
sys::Result<void> remember(const std::string& stateFile, const FileKey& key, std::int64_t line);

}  // namespace pyx::places
