/*
 * Finds the lines that contain a lowered query, and the columns where its matches show in one
 * line. A search first extends the stored lowered copies over lines not yet scanned, then walks
 * the requested lines, taking the stored copy for non-ASCII ones and folding the others into a
 * reused buffer. The copies are tied to line indexes, so clear() has to run before a search when
 * lines already scanned have changed.
 */
#include "tui/line_search.h"

#include <algorithm>

#include "doc/text.h"
#include "sys/utf8.h"
#include "termtext/escape.h"
#include "termtext/width.h"

namespace pyx::tui {

namespace {

bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The line without escape sequences, in lower case: for ASCII text, what doc::lowerText gives.
void foldASCII(std::string_view line, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '\x1b') {
      i += termtext::scanEscape(line.substr(i)).length;
      continue;
    }
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
    ++i;
  }
}

}  // namespace

void LineSearch::find(const ScreenLines& lines, std::size_t from, std::string_view loweredQuery,
                      std::vector<std::int64_t>& hits) {
  for (; scanned_ < lines.size(); ++scanned_) {
    if (ascii(lines[scanned_])) continue;
    indexes_.push_back(scanned_);
    lowered_.append(doc::lowerText(termtext::stripEscapes(lines[scanned_])));
    // The line end makes ScreenLines store the copy at once, so lowered_[k] belongs to
    // indexes_[k].
    lowered_.append("\n");
  }
  // An ASCII line lowered is ASCII: it can only hold an ASCII query.
  const bool asciiQuery = ascii(loweredQuery);
  // The first stored copy at or after `from`: with indexes_ {2, 7} and from 5, k starts at 1.
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(indexes_.begin(), indexes_.end(), from) - indexes_.begin());
  for (std::size_t i = from; i < lines.size(); ++i) {
    std::string_view text;
    if (k < indexes_.size() && indexes_[k] == i) {
      text = lowered_[k++];
    } else if (asciiQuery) {
      foldASCII(lines[i], folded_);
      text = folded_;
    } else {
      continue;
    }
    if (text.find(loweredQuery) != std::string_view::npos) {
      hits.push_back(static_cast<std::int64_t>(i));
    }
  }
}

std::vector<std::pair<std::size_t, std::size_t>> matchColumns(std::string_view plain,
                                                              std::string_view loweredQuery) {
  std::vector<std::pair<std::size_t, std::size_t>> matches;
  if (loweredQuery.empty()) return matches;
  // The line lowered a character at a time, with the column where each lowered byte's
  // character starts and ends.
  std::string lowered;
  std::vector<std::size_t> starts, ends;
  std::size_t column = 0;
  std::size_t i = 0;
  while (i < plain.size()) {
    const sys::DecodedChar decoded = sys::decodeUTF8(plain.substr(i));
    const std::string one = doc::lowerText(plain.substr(i, decoded.length));
    const std::size_t width =
        decoded.valid ? static_cast<std::size_t>(termtext::charWidth(decoded.codePoint)) : 1;
    lowered += one;
    // Lowering can change how many bytes a character takes, so columns are recorded per lowered
    // byte.
    starts.insert(starts.end(), one.size(), column);
    column += width;
    ends.insert(ends.end(), one.size(), column);
    i += decoded.length;
  }
  std::size_t at = 0;
  while ((at = lowered.find(loweredQuery, at)) != std::string::npos) {
    const std::size_t first = starts[at];
    const std::size_t last = ends[at + loweredQuery.size() - 1];
    // A match made only of zero-width characters covers no column and is left out.
    if (last > first) matches.emplace_back(first, last - first);
    // Skips the whole match: "aa" in "aaaa" gives columns 0 and 2, not 1.
    at += loweredQuery.size();
  }
  return matches;
}

void LineSearch::clear() {
  lowered_.clear();
  indexes_.clear();
  scanned_ = 0;
}

}  // namespace pyx::tui
