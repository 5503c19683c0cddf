// Incremental search over the rendered lines as the screen shows them.
#include "doc/text.h"
#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

void Model::runSearch() {
  search_.hits.clear();
  wantedHit_.reset();
  if (doc::lowerText(search_.query).empty()) return;
  anchor_ = Anchor::Hit;
  searchLines(0);
  const auto count = static_cast<std::int64_t>(search_.hits.size());
  if (count == 0) search_.cur = 0;
  // The current match keeps its number across a new search and is only clamped: number 7 among 3
  // hits becomes 2.
  if (search_.cur >= count && count > 0) search_.cur = count - 1;
  jumpToHit();
}

// A `from` above 0 keeps the hits already found and searches the lines from there on.
void Model::searchLines(std::size_t from) {
  if (from == 0) search_.hits.clear();
  const std::string query = doc::lowerText(search_.query);
  if (query.empty()) return;
  lineSearch_.find(lines_, from, query, search_.hits);
}

void Model::jumpToHit() {
  if (search_.hits.empty()) return;
  scrollTo(search_.hits[static_cast<size_t>(search_.cur)] - pageSize() / 3);
}

void Model::stepHit(std::int64_t delta) {
  const auto count = static_cast<std::int64_t>(search_.hits.size());
  if (count == 0) return;
  wantedHit_.reset();
  anchor_ = Anchor::Hit;
  // `%` keeps the sign in C++, hence the second round: from 0 back by 1 among 5 hits gives -1,
  // then 4.
  search_.cur = ((search_.cur + delta) % count + count) % count;
  jumpToHit();
  msg_ = "match " + std::to_string(search_.cur + 1) + "/" + std::to_string(count);
}

}  // namespace pyx::tui
