#include "tui/line_search.h"

#include <algorithm>

#include "doc/text.h"
#include "termtext/escape.h"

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
    lowered_.append("\n");
  }
  // An ASCII line lowered is ASCII: it can only hold an ASCII query.
  const bool asciiQuery = ascii(loweredQuery);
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

void LineSearch::clear() {
  lowered_.clear();
  indexes_.clear();
  scanned_ = 0;
}

}  // namespace pyx::tui
