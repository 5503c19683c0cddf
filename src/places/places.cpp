/*
 * Remembers the source line at which a document was left, in a state file that is read whole and
 * rewritten whole. A caller gets the file's name from stateFile and the document's identity from
 * keyOf, then passes both to load or remember. Entries run from oldest to newest, and both the
 * lookup and the trimming rely on that order. The text format itself is left to parseState and
 * formatState.
 */
#include "places/places.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "places/state.h"
#include "sys/atomic_file.h"
#include "sys/fs.h"
#include "sys/path.h"

namespace pyx::places {

namespace {

using detail::Entry;

// Folders made for the state are the reader's own, as the XDG base directory rules ask.
constexpr mode_t kFolderMode = 0700;

// A relative value is treated like an unset one, since it would make the state file depend on the
// current directory.
bool isAbsoluteDir(const char* value) {
  return value != nullptr && value[0] == '/';
}

// The entries of the state file; none when it is missing, unreadable or malformed.
std::vector<Entry> readEntries(const std::string& stateFile) {
  if (stateFile.empty()) return {};
  sys::Result<std::string> text = sys::readFile(stateFile);
  if (!text) return {};
  std::optional<std::vector<Entry>> entries = detail::parseState(*text);
  return entries ? std::move(*entries) : std::vector<Entry>();
}

// Makes the folder and those above it that are missing.
sys::Result<void> makeFolders(const std::string& dir) {
  struct stat status {};
  // stat follows links, so a link to a folder is accepted as that folder.
  if (::stat(dir.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return {};
    return std::unexpected(sys::osError("mkdir", dir, ENOTDIR));
  }
  const std::string parent = sys::dirName(dir);
  // The root is its own parent, which ends the recursion.
  if (parent != dir) {
    if (auto made = makeFolders(parent); !made) return made;
  }
  // EEXIST is no error: another process may have made the folder since the stat above.
  if (::mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    return std::unexpected(sys::osError("mkdir", dir, errno));
  }
  return {};
}

// Mirrors what parseState accepts. One path with a line end in it would make the whole file
// malformed, and every remembered place would be lost at the next read.
bool isRememberable(std::string_view path) {
  return path.starts_with('/') && path.size() <= detail::kMaxPath &&
         path.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<FileKey> keyOf(std::string_view path) {
  if (path.empty() || path == "-") return std::nullopt;
  std::string absolute = sys::absolutePath(path);
  if (absolute.starts_with("/dev/") || absolute.starts_with("/proc/")) return std::nullopt;
  sys::Result<struct stat> status = sys::fileStatus(absolute);
  if (!status || !S_ISREG(status->st_mode)) return std::nullopt;
  FileKey key;
  key.path = std::move(absolute);
  key.size = static_cast<std::uint64_t>(status->st_size);
  // Seconds and nanoseconds join into one number: 2 s and 5 ns give 2'000'000'005.
  key.mtimeNs =
      static_cast<std::int64_t>(status->st_mtim.tv_sec) * 1'000'000'000 + status->st_mtim.tv_nsec;
  return key;
}

std::string stateFileFor(const char* stateHome, const char* home) {
  if (isAbsoluteDir(stateHome)) return sys::joinPath(stateHome, "pyx/places");
  if (isAbsoluteDir(home)) return sys::joinPath(home, ".local/state/pyx/places");
  return {};
}

std::string stateFile() {
  return stateFileFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::optional<Place> load(const std::string& stateFile, const FileKey& key) {
  const std::vector<Entry> entries = readEntries(stateFile);
  // The newest entry of a path is the last one.
  const auto found = std::find_if(entries.rbegin(), entries.rend(),
                                  [&](const Entry& e) { return e.path == key.path; });
  if (found == entries.rend()) return std::nullopt;
  // Any difference counts as a change, also an older time, as when a backup is restored.
  return Place{found->line, found->size != key.size || found->mtimeNs != key.mtimeNs};
}

sys::Result<void> remember(const std::string& stateFile, const FileKey& key, std::int64_t line) {
  if (stateFile.empty())
    return sys::fail("no state folder: neither XDG_STATE_HOME nor HOME is set");
  if (!isRememberable(key.path)) return sys::fail(key.path + ": not a file whose place is kept");
  if (line < 1) return sys::fail("line " + std::to_string(line) + " is no place");
  std::vector<Entry> entries = readEntries(stateFile);
  // Dropping the old entry before appending keeps one entry per path and moves the document to the
  // newest end.
  std::erase_if(entries, [&](const Entry& e) { return e.path == key.path; });
  entries.push_back({line, key.size, key.mtimeNs, key.path});
  if (entries.size() > kMaxPlaces) {
    // The oldest entries are at the front: with 101 entries and a limit of 100, the first one
    // goes.
    entries.erase(entries.begin(),
                  entries.begin() + static_cast<std::ptrdiff_t>(entries.size() - kMaxPlaces));
  }
  // The folder must exist before the write, which creates its file inside it.
  if (auto made = makeFolders(sys::dirName(stateFile)); !made) return made;
  return sys::writeFileAtomically(stateFile, detail::formatState(entries));
}

}  // namespace pyx::places
