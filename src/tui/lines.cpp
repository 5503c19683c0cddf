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
  }
  std::string& block = blocks_.back();
  const std::size_t at = block.size();
  block.append(line);
  lines_.emplace_back(block.data() + at, line.size());
}

void ScreenLines::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      open_.append(text);
      sawText_ = true;
      return;
    }
    std::string_view line = text.substr(0, end);
    if (!open_.empty()) {
      open_.append(line);
      line = open_;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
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
  }
  // A text that is one line end and nothing else has no lines.
  if (!sawText_) lines_.clear();
}

void ScreenLines::clear() {
  blocks_.clear();
  lines_.clear();
  open_.clear();
  sawText_ = false;
  sawNewline_ = false;
}

}  // namespace pyx::tui
