// Reading and parsing a document for the window, on a worker thread: the file's bytes, their
// tree, the parts the window shows, every code point (so that fonts can be made for it before
// it is laid out) and the file's stamp, which tells a changed file from the same one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/parsed.h"
#include "gui/anchor.h"
#include "gui/parts.h"
#include "sys/error.h"

namespace pyx::gui {

// What identifies the content of a file without reading it: a file replaced by another (a
// rename over it, a copy keeping the time) differs in device, inode or size if not in time.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

sys::Result<FileStamp> stampOf(const std::string& path);

// What of a document asks for fonts beyond body text: headings by level, with code or emphasis
// in them, and code blocks that name their language.
struct FontNeeds {
  bool heading[6] = {};  // by level
  bool codeInHeading[6] = {};
  bool emphasisInHeading[6] = {};
  bool languageLabel = false;
  // The characters of the headings (beyond ASCII, distinct, ascending): the headings' sizes
  // need no others.
  std::vector<char32_t> headingCodePoints;

  friend bool operator==(const FontNeeds&, const FontNeeds&) = default;
};

FontNeeds fontNeedsOf(const doc::ParsedDoc& doc);

struct LoadedDoc {
  std::shared_ptr<const doc::ParsedDoc> doc;
  FontNeeds fonts;
  Parts parts;
  std::optional<FileStamp> stamp;    // none when the file could not be examined
  std::vector<char32_t> codePoints;  // beyond ASCII, distinct, ascending, of the whole file
  bool partial = false;              // only the start of the file (a preview)
};

// The distinct code points beyond ASCII of a UTF-8 text, ascending (ASCII is in every font's
// base set); bytes that are not UTF-8 are skipped.
std::vector<char32_t> codePointsOf(std::string_view text);

// Reads and parses the document at a path.
sys::Result<std::shared_ptr<const LoadedDoc>> loadDoc(const std::string& path);

// The first document of a run, read so that its top shows before a long file is parsed: a
// short file parsed whole; of a long one a preview (its start, parsed), with the bytes of the
// whole to be parsed next.
struct FirstLoad {
  std::shared_ptr<const LoadedDoc> shown;  // the whole, or a preview (partial)
  std::shared_ptr<std::string> bytes;      // the whole file, while only a preview is parsed
};
// Files up to this size are parsed whole at once; of longer ones the first kPreviewBytes (to
// the end of a paragraph) are parsed first.
inline constexpr std::size_t kPreviewThreshold = std::size_t{256} * 1024;
inline constexpr std::size_t kPreviewBytes = std::size_t{64} * 1024;
sys::Result<FirstLoad> readFirst(const std::string& path);
// The whole document of a first load.
std::shared_ptr<const LoadedDoc> parseFirst(const std::string& path, FirstLoad& first);

// What a place in a document says, so that it can be found again in the document read anew:
// the part's kind and source.
struct PlaceKey {
  Anchor anchor;
  std::string text;  // empty in the footnotes (found there by their distance from the end)
  std::size_t parts = 0;
};
PlaceKey placeKey(const LoadedDoc& shown, Anchor anchor);
// The place in `doc` that says what the key said, the nearest such to where it was (text
// above it may have come or gone); else the part at the same place, or in the footnotes the
// part as far from the end.
Anchor findPlace(const LoadedDoc& doc, const PlaceKey& key);

}  // namespace pyx::gui
