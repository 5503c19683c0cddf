/*
 * Joins the line segments of a leaf into one text and maps positions in it back to source offsets.
 * assign() must run first, since it fills the table of line starts that the lookups index. Those
 * lookups share a cursor that even const calls move, so two threads cannot query one object at
 * once.
 */
#include "markdown/content.h"

#include "markdown/builder.h"

#include <algorithm>

namespace pyx::md {

void Content::assign(std::string_view source, std::span<const Segment> lines) {
  source_ = source;
  starts_.clear();
  cursor_ = 0;
  contiguous_ = true;
  // Segments 0-5 and 5-9 can share one view of the source; 0-5 and 7-9, or any padding, force a
  // copy.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].start != lines[i - 1].stop || lines[i].padding != 0) contiguous_ = false;
  }
  if (!lines.empty() && lines[0].padding != 0) contiguous_ = false;
  if (lines.empty()) {
    text_ = {};
    // One entry even without lines, so toSource() has something to index.
    starts_.push_back({0, 0});
    return;
  }
  if (contiguous_) {
    std::size_t start = lines.front().start;
    text_ = source.substr(start, lines.back().stop - start);
    for (const Segment& line : lines) starts_.push_back({line.start - start, line.start});
    return;
  }
  scratch_.clear();
  for (const Segment& line : lines) {
    scratch_.append(line.padding, ' ');
    // Recorded after the padding, so textPos pairs with the first byte that comes from the source.
    starts_.push_back({scratch_.size(), line.start});
    scratch_.append(source.substr(line.start, line.stop - line.start));
  }
  // Views of this text may dangle after the next assign().
  text_ = scratch_;
}

std::size_t Content::lineOf(std::size_t pos) const {
  if (cursor_ >= starts_.size() || starts_[cursor_].textPos > pos) {
    // Going back is rare: find the line by bisection rather than walking from the start.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos,
                               [](std::size_t p, const LineStart& l) { return p < l.textPos; });
    cursor_ = it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
    return cursor_;
  }
  while (cursor_ + 1 < starts_.size() && starts_[cursor_ + 1].textPos <= pos) ++cursor_;
  return cursor_;
}

std::size_t Content::toSource(std::size_t pos) const {
  const LineStart& line = starts_[lineOf(pos)];
  if (pos < line.textPos) return line.sourcePos;  // inside padding
  return line.sourcePos + (pos - line.textPos);
}

std::string_view Content::stable(std::size_t from, std::size_t to, Arena& arena) const {
  if (from >= to) return {};
  if (contiguous_) return source_.substr(toSource(from), to - from);
  std::size_t first = lineOf(from);
  bool oneLine = first + 1 >= starts_.size() || starts_[first + 1].textPos >= to;
  // A range that begins in the first line's padding has spaces the source lacks, so it is copied.
  if (oneLine && from >= starts_[first].textPos) return source_.substr(toSource(from), to - from);
  return arena.copy(text_.substr(from, to - from));
}

void Content::segments(std::size_t from, std::size_t to, std::vector<Segment>& out) const {
  std::size_t line = lineOf(from);
  while (from < to) {
    std::size_t lineEnd = line + 1 < starts_.size() ? starts_[line + 1].textPos : text_.size();
    std::size_t stop = lineEnd < to ? lineEnd : to;
    // With lines at text 0 and 5 from source 10 and 20, [3, 8) gives 13-15 and 20-23.
    out.push_back(makeSegment(toSource(from), toSource(from) + (stop - from)));
    from = stop;
    ++line;
  }
}

}  // namespace pyx::md
