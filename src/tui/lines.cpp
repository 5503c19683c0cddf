/*
 * Splits incoming text at line ends and stores the lines in blocks that are reserved up front and
 * not grown past their capacity. An unfinished line waits in open_ until a later piece or finish()
 * completes it. Lookup finds a line's block by binary search over the blocks' first line indexes.
 */
#include "tui/lines.h"

#include <algorithm>

namespace pyx::tui {

namespace {

// Bytes of a block of line text; a longer line gets a block of its own.
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

void ScreenLines::push(std::string_view line) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < line.size()) {
    blocks_.emplace_back().reserve(std::max(kBlockBytes, line.size()));
    firstLine_.push_back(starts_.size());
  }
  std::string& block = blocks_.back();
  starts_.push_back(static_cast<std::uint32_t>(block.size()));
  block.append(line);
}

std::string_view ScreenLines::operator[](std::size_t i) const {
  const std::size_t b =
      static_cast<std::size_t>(std::upper_bound(firstLine_.begin(), firstLine_.end(), i) -
                               firstLine_.begin()) -
      1;
  const std::string& block = blocks_[b];
  const bool lastOfBlock =
      i + 1 == starts_.size() || (b + 1 < firstLine_.size() && i + 1 == firstLine_[b + 1]);
  const std::size_t end = lastOfBlock ? block.size() : starts_[i + 1];
  return std::string_view(block).substr(starts_[i], end - starts_[i]);
}

void ScreenLines::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      open_.append(text);
      return;
    }
    std::string_view line = text.substr(0, end);
    if (!open_.empty()) {
      open_.append(line);
      line = open_;
    }
    // Checked after joining with open_, so a CR that ended the previous piece goes too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // One empty line alone leaves this false; a second line end sets it.
    if (!line.empty() || sawNewline_) sawText_ = true;
    sawNewline_ = true;
    push(line);
    open_.clear();
    text.remove_prefix(end + 1);
  }
}

void ScreenLines::finish() {
  if (!open_.empty()) {
    push(open_);
    open_.clear();
    sawText_ = true;
  }
  // A text that is one line end and nothing else has no lines.
  if (!sawText_) clear();
}

void ScreenLines::clear() {
  blocks_.clear();
  firstLine_.clear();
  starts_.clear();
  open_.clear();
  sawText_ = false;
  sawNewline_ = false;
}

}  // namespace pyx::tui
