/*
 * Turns a file's bytes into a LoadedDoc with its stamp, characters, parsed document, parts and
 * font needs. loadDoc() does this in one go; readFirst() parses only the start of a long file and
 * keeps the bytes, from which parseFirst() later builds the whole. placeKey() and findPlace()
 * carry a reading place from one parse to another.
 */
#include "gui/load.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "sys/fs.h"
#include "sys/utf8.h"
#include "toolkit/memory.h"

namespace pyx::gui {

namespace {

FileStamp stampFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
              static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::string keyText(const LoadedDoc& d, std::size_t part) {
  const Part& p = d.parts.parts[part];
  // The kind byte comes first, so equal text of different kinds gives different keys, and a key is
  // never empty.
  std::string key(1, static_cast<char>(p.node->kind));
  key += sourceOf(p, *d.doc);
  return key;
}

}  // namespace

sys::Result<FileStamp> stampOf(const std::string& path) {
  auto st = sys::fileStatus(path);
  if (!st) return std::unexpected(st.error());
  return stampFrom(*st);
}

// Returns the distinct characters from 0x80 up in ascending order, which prepareFonts() needs for
// its binary search.
std::vector<char32_t> codePointsOf(std::string_view text) {
  std::vector<bool> seen;  // made when the first character beyond ASCII comes
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII, most of a text, eight bytes at a time.
    std::uint64_t word = 0;
    while (pos + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + pos, sizeof word);
      // A set high bit means a byte beyond ASCII is among these eight; the code below then steps
      // singly up to it.
      if (word & kHighBits) break;
      pos += sizeof word;
    }
    if (pos == text.size()) break;
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    if (seen.empty()) seen.resize(0x110000);
    sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
    if (d.valid && d.codePoint < seen.size()) seen[d.codePoint] = true;
    // A zero length still moves on by one byte, or the loop would not end.
    pos += d.length > 0 ? d.length : 1;
  }
  std::vector<char32_t> out;
  for (char32_t c = 0x80; c < seen.size(); ++c) {
    if (seen[c]) out.push_back(c);
  }
  return out;
}

sys::Result<std::shared_ptr<const LoadedDoc>> loadDoc(const std::string& path) {
  auto bytes = sys::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto out = std::make_shared<LoadedDoc>();
  // A failed stamp does not fail the load; the document keeps its default stamp.
  if (auto stamp = stampOf(path)) out->stamp = *stamp;
  // Must come before the bytes are moved into the parser.
  out->codePoints = codePointsOf(*bytes);
  out->doc = doc::parseDoc(path, std::move(*bytes));
  out->parts = partsOf(*out->doc);
  out->fonts = fontNeedsOf(*out->doc);
  // The document stays for as long as it is shown; the parser's scratch goes back.
  toolkit::releaseFreeMemory();
  return out;
}

sys::Result<FirstLoad> readFirst(const std::string& path) {
  auto bytes = sys::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto shown = std::make_shared<LoadedDoc>();
  if (auto stamp = stampOf(path)) shown->stamp = *stamp;
  FirstLoad out;
  if (bytes->size() <= kPreviewThreshold) {
    shown->codePoints = codePointsOf(*bytes);
    shown->doc = doc::parseDoc(path, std::move(*bytes));
  } else {
    // The start, cut where a paragraph ends so that few blocks are cut in two.
    std::string_view text = *bytes;
    // With the blank line found at 5000, cut + 1 keeps 5001 bytes: the text and its first newline.
    std::size_t cut = text.rfind("\n\n", kPreviewBytes);
    if (cut == std::string_view::npos) cut = text.rfind('\n', kPreviewBytes);
    if (cut == std::string_view::npos) cut = kPreviewBytes;
    // Fonts for the preview's characters only: baking a long file's every character would
    // hold back the first frame, and the rest are baked when the whole arrives.
    shown->doc = doc::parseDoc(path, std::string(text.substr(0, cut + 1)));
    shown->codePoints = codePointsOf(shown->doc->source);
    shown->partial = true;
    out.bytes = std::make_shared<std::string>(std::move(*bytes));
  }
  shown->parts = partsOf(*shown->doc);
  shown->fonts = fontNeedsOf(*shown->doc);
  out.shown = std::move(shown);
  return out;
}

// Needs first.bytes, which readFirst() sets only for files over kPreviewThreshold, and uses it up.
std::shared_ptr<const LoadedDoc> parseFirst(const std::string& path, FirstLoad& first) {
  auto out = std::make_shared<LoadedDoc>();
  // The stamp taken along with the bytes is reused, since a fresh one could describe a newer file
  // than the text parsed here.
  out->stamp = first.shown->stamp;
  out->codePoints = codePointsOf(*first.bytes);
  out->doc = doc::parseDoc(path, std::move(*first.bytes));
  first.bytes.reset();
  out->parts = partsOf(*out->doc);
  out->fonts = fontNeedsOf(*out->doc);
  // The document stays for as long as it is shown; the parser's scratch goes back.
  toolkit::releaseFreeMemory();
  return out;
}

PlaceKey placeKey(const LoadedDoc& shown, Anchor anchor) {
  PlaceKey key;
  key.anchor = anchor;
  key.parts = shown.parts.parts.size();
  // Parts from the first footnote on get no text, which makes findPlace() count from the end for
  // them.
  if (anchor.block < shown.parts.firstFootnote) key.text = keyText(shown, anchor.block);
  return key;
}

Anchor findPlace(const LoadedDoc& d, const PlaceKey& key) {
  std::size_t parts = d.parts.parts.size();
  if (parts == 0) return {};
  // The fallback when no text matches: the same index, held to the last part.
  std::size_t target = std::min(key.anchor.block, parts - 1);
  if (!key.text.empty()) {
    std::size_t best = std::string::npos;
    std::size_t bestDistance = 0;
    std::size_t from = key.anchor.block;
    for (std::size_t i = 0; i < d.parts.firstFootnote; ++i) {
      std::size_t distance = i > from ? i - from : from - i;
      // The nearest match wins and ties go to the lower index: from block 5, a match at 3 beats
      // one at 7.
      if (best != std::string::npos && distance >= bestDistance) continue;
      const Part& p = d.parts.parts[i];
      std::string_view text = sourceOf(p, *d.doc);
      if (key.text.size() != text.size() + 1 || key.text[0] != static_cast<char>(p.node->kind) ||
          std::string_view(key.text).substr(1) != text) {
        continue;
      }
      best = i;
      bestDistance = distance;
    }
    if (best != std::string::npos) target = best;
  } else if (key.parts > key.anchor.block) {
    // Block 8 of 10 parts is 2 from the end, so with 12 parts it becomes 10.
    std::size_t fromEnd = key.parts - key.anchor.block;
    target = fromEnd <= parts ? parts - fromEnd : 0;
  }
  return {target, key.anchor.within};
}

}  // namespace pyx::gui
