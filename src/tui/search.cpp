// Incremental search over the rendered lines as the screen shows them.
#include "doc/text.h"
#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

void Model::runSearch() {
  search_.hits.clear();
  const std::string query = doc::lowerText(search_.query);
  if (query.empty()) return;
  if (!lowered_) {
    lowered_.emplace();
    lowered_->reserve(plain_.size());
    for (const std::string& line : plain_) lowered_->push_back(doc::lowerText(line));
  }
  for (size_t i = 0; i < lowered_->size(); ++i) {
    if ((*lowered_)[i].find(query) != std::string::npos) {
      search_.hits.push_back(static_cast<std::int64_t>(i));
    }
  }
  const auto count = static_cast<std::int64_t>(search_.hits.size());
  if (count == 0) search_.cur = 0;
  if (search_.cur >= count && count > 0) search_.cur = count - 1;
  jumpToHit();
}

void Model::jumpToHit() {
  if (search_.hits.empty()) return;
  scrollTo(search_.hits[static_cast<size_t>(search_.cur)] - pageSize() / 3);
}

void Model::stepHit(std::int64_t delta) {
  const auto count = static_cast<std::int64_t>(search_.hits.size());
  if (count == 0) return;
  search_.cur = (search_.cur + delta + count) % count;
  jumpToHit();
  msg_ = "match " + std::to_string(search_.cur + 1) + "/" + std::to_string(count);
}

}  // namespace pyx::tui
