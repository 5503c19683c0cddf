#include "markdown/front_matter.h"

#include "markdown/builder.h"
#include "markdown/chars.h"

namespace pyx::md {

namespace {

struct Line {
  std::size_t start;
  std::size_t end;   // before the line end
  std::size_t next;  // after it
};

Line lineAt(std::string_view source, std::size_t pos) {
  std::size_t end = pos;
  while (end < source.size() && !isLineEnd(source[end])) ++end;
  std::size_t next = end;
  if (next < source.size()) {
    next += (source[next] == '\r' && next + 1 < source.size() && source[next + 1] == '\n') ? 2 : 1;
  }
  return {pos, end, next};
}

// Three fence characters at the start of the line and nothing after them but spaces or tabs.
bool isFence(std::string_view source, const Line& line, char fence) {
  if (line.end - line.start < 3) return false;
  for (std::size_t i = line.start; i < line.start + 3; ++i) {
    if (source[i] != fence) return false;
  }
  for (std::size_t i = line.start + 3; i < line.end; ++i) {
    if (!isSpaceOrTab(source[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<FrontMatterLines> scanFrontMatter(std::string_view source, std::size_t start) {
  if (start >= source.size()) return std::nullopt;
  const char fence = source[start];
  if (fence != '-' && fence != '+') return std::nullopt;
  Line line = lineAt(source, start);
  // The opening fence needs a line after it: a lone "---" at the end of a file is a rule.
  if (!isFence(source, line, fence) || line.next == line.end) return std::nullopt;
  FrontMatterLines found;
  found.format = fence == '+' ? FrontMatterFormat::TOML : FrontMatterFormat::YAML;
  found.lineCount = 1;
  for (std::size_t pos = line.next; pos < source.size(); pos = line.next) {
    line = lineAt(source, pos);
    ++found.lineCount;
    // YAML may also close with its end-of-document marker, as Pandoc's metadata blocks do (the
    // CommonMark spec's own source does): without it, such a block would run on to the
    // document's first thematic break.
    if (isFence(source, line, fence) || (fence == '-' && isFence(source, line, '.'))) {
      found.end = line.next;
      return found;
    }
    found.lines.push_back(makeSegment(line.start, line.end, 0, true));
  }
  return std::nullopt;
}

}  // namespace pyx::md
