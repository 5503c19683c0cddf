// Searching the shown document: whole top-level blocks whose text holds the query, compared in
// lower case.
#include "doc/text.h"
#include "gui/viewer.h"
#include "sys/quote.h"

namespace pyx::gui {

namespace {

void appendSearchText(const doc::Block& b, std::string& out) {
  out += b.text;
  out += ' ';
  out += b.code;
  for (const std::string& h : b.header) {
    out += ' ';
    out += h;
  }
  for (const auto& row : b.rows) {
    for (const std::string& cell : row) {
      out += ' ';
      out += cell;
    }
  }
  for (const doc::Item& item : b.items) {
    out += ' ';
    out += item.src;
    for (const doc::Block& nested : item.blocks) {
      out += ' ';
      appendSearchText(nested, out);
    }
  }
  for (const doc::Block& child : b.children) {
    out += ' ';
    appendSearchText(child, out);
  }
}

}  // namespace

std::string searchText(const doc::Block& block) {
  std::string out;
  appendSearchText(block, out);
  return out;
}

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
  // Footnotes are not searched: only the top-level blocks.
  for (std::size_t i = 0; i < doc_->blocks.size(); ++i) {
    if (doc::lowerText(searchText(doc_->blocks[i])).find(lowered) != std::string::npos) {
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
