#include "termrender/page.h"

#include <algorithm>
#include <limits>

#include "termtext/escape.h"
#include "termtext/width.h"

namespace pyx::termrender {

std::string trimTrailingSpaces(std::string_view text) {
  std::string result(text);
  // Walk back over spaces and escape sequences; remove only the spaces.
  std::size_t end = result.size();
  while (end > 0) {
    if (result[end - 1] == ' ') {
      result.erase(end - 1, 1);
      --end;
      continue;
    }
    // An SGR sequence ends in 'm'; find its ESC and step over it.
    if (result[end - 1] == 'm') {
      const std::size_t esc = result.rfind('\x1b', end - 1);
      if (esc != std::string::npos &&
          termtext::scanEscape(std::string_view(result).substr(esc)).length == end - esc) {
        end = esc;
        continue;
      }
    }
    break;
  }
  // Drop a style that no longer covers any text: "ESC[...m" directly before "ESC[0m".
  if (termtext::displayWidth(result) == 0) result.clear();
  return result;
}

void Page::open(std::string first, std::string rest) {
  Indent indent;
  indent.firstTrimmed = trimTrailingSpaces(first);
  indent.restTrimmed = trimTrailingSpaces(rest);
  indent.firstWidth = static_cast<int>(termtext::displayWidth(first));
  indent.restWidth = static_cast<int>(termtext::displayWidth(rest));
  indent.first = std::move(first);
  indent.rest = std::move(rest);
  indents_.push_back(std::move(indent));
  fresh_ = true;
}

void Page::close() {
  if (indents_.empty()) return;
  Indent& innermost = indents_.back();
  if (!innermost.firstUsed && !innermost.firstTrimmed.empty()) {
    // An item without content still shows its marker.
    line(std::string_view());
  }
  indents_.pop_back();
  fresh_ = false;
}

void Page::separate() {
  if (fresh_) return;
  blankPending_ = true;
  blankDepth_ = indents_.size();
}

void Page::writeBlank() {
  // The indentation of where the blank was asked for, up to the last one that shows something.
  const std::size_t depth = std::min(blankDepth_, indents_.size());
  std::size_t last = depth;
  for (std::size_t i = depth; i > 0; --i) {
    if (!indents_[i - 1].restTrimmed.empty()) {
      last = i - 1;
      break;
    }
  }
  if (last < depth) {
    for (std::size_t i = 0; i < last; ++i) *out_ += indents_[i].rest;
    *out_ += indents_[last].restTrimmed;
  }
  endLine(kNoSource);
}

int Page::writePrefix() {
  int columns = 0;
  for (Indent& indent : indents_) {
    if (!indent.firstUsed) {
      *out_ += indent.first;
      columns += indent.firstWidth;
      indent.firstUsed = true;
    } else {
      *out_ += indent.rest;
      columns += indent.restWidth;
    }
  }
  return columns;
}

void Page::endLine(std::size_t source) {
  *out_ += '\n';
  if (notes_) {
    // Places never fall, so that a place can be looked for among the lines.
    const std::size_t place = std::max(source == kNoSource ? blockSource_ : source, lastPlace_);
    notes_->places.push_back(static_cast<SourcePlace>(
        std::min<std::size_t>(place, std::numeric_limits<SourcePlace>::max())));
    lastPlace_ = place;
  }
  ++lines_;
}

void Page::text(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      endLine(kNoSource);
    } else {
      *out_ += c;
    }
  }
}

void Page::line(const Line& line) {
  write(line.text, line.source, line.links);
}

void Page::line(std::string_view styledText) {
  write(styledText, kNoSource, {});
}

void Page::picture(const PictureCells& cells) {
  if (cells.rows <= 0) return;
  write({}, kNoSource, {});
  const std::size_t first = lines_ - 1;
  const int column = lastIndent_;
  for (int row = 1; row < cells.rows; ++row) write({}, kNoSource, {});
  if (notes_) {
    notes_->pictures.push_back({cells.id,
                                static_cast<std::uint32_t>(std::min<std::size_t>(
                                    first, std::numeric_limits<std::uint32_t>::max())),
                                column, cells.columns, cells.rows});
  }
}

void Page::write(std::string_view styledText, std::size_t source, std::span<const LinkMark> links) {
  if (blankPending_) {
    writeBlank();
    blankPending_ = false;
  }
  const std::size_t start = out_->size();
  const int indent = writePrefix();
  lastIndent_ = indent;
  if (styledText.empty()) {
    // No trailing spaces on a line without text.
    std::string prefix = trimTrailingSpaces(std::string_view(*out_).substr(start));
    out_->resize(start);
    *out_ += prefix;
  } else {
    *out_ += styledText;
  }
  if (notes_) {
    for (const LinkMark& mark : links) {
      notes_->cells.push_back(
          {mark.link - 1, static_cast<std::uint32_t>(lines_), indent + mark.column, mark.width});
    }
  }
  endLine(source);
  fresh_ = false;
}

}  // namespace pyx::termrender
