// Searching the shown document: whole top-level blocks whose text, as they show it, holds the
// query, compared in lower case.
#include <algorithm>

#include "doc/text.h"
#include "gui/document_blocks.h"
#include "gui/viewer.h"
#include "sys/quote.h"

namespace pyx::gui {

void Viewer::find(std::string_view query) {
  std::string_view q = doc::trimSpace(query);
  hits_.clear();
  hitIdx_ = 0;
  markQuery_.clear();
  scroll_->setTrackMarks({});
  paintMarks();
  if (q.empty() || !doc_) {
    setStatus("");
    return;
  }
  std::string lowered = doc::lowerText(q);
  // Footnotes are not searched: only the top-level blocks, in the words they show.
  // Cells and lines are joined by tabs and line ends when copied; a query's space matches them.
  for (std::size_t i = 0; i < parts_->firstFootnote; ++i) {
    std::string text = doc::lowerText(source_->text(i));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    if (text.find(lowered) != std::string::npos) {
      hits_.push_back(static_cast<std::int64_t>(i));
    }
  }
  if (hits_.empty()) {
    setStatus(sys::quote(q) + ": no match");
    return;
  }
  markQuery_ = lowered;
  scroll_->setTrackMarks(std::vector<std::size_t>(hits_.begin(), hits_.end()));
  paintMarks();
  scrollToBlock(hits_.front());
  setStatus("match 1/" + std::to_string(hits_.size()));
}

void Viewer::cycleHit(std::int64_t step) {
  if (hits_.empty()) return;
  auto count = static_cast<std::int64_t>(hits_.size());
  hitIdx_ = ((step + hitIdx_) % count + count) % count;
  scrollToBlock(hits_[static_cast<std::size_t>(hitIdx_)]);
  paintMarks();
  setStatus("match " + std::to_string(hitIdx_ + 1) + "/" + std::to_string(count));
}

}  // namespace pyx::gui
