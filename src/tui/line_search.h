// Case-blind search over rendered lines as the screen shows them, without their escape
// sequences. Lines of ASCII text are folded to lower case as they are searched; only lines
// with other characters keep a lowered copy, made once, so searching a long document costs
// little memory beyond the lines themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/lines.h"

namespace pyx::tui {

class LineSearch {
 public:
  // Appends to `hits` the indexes of the lines from `from` on that contain `loweredQuery`
  // (a query already in lower case, as doc::lowerText makes it).
  void find(const ScreenLines& lines, std::size_t from, std::string_view loweredQuery,
            std::vector<std::int64_t>& hits);
  // Forgets the lowered copies: the lines are not the same any more.
  void clear();

 private:
  ScreenLines lowered_;               // lowered text of the lines with non-ASCII characters
  std::vector<std::size_t> indexes_;  // which lines those are, ascending
  std::size_t scanned_ = 0;           // lines looked at for non-ASCII characters so far
  std::string folded_;                // the line being searched, folded
};

// Where `loweredQuery` shows in a line without escape sequences, matched as LineSearch matches
// it: each match's first column and its width in columns, in order, apart from each other.
std::vector<std::pair<std::size_t, std::size_t>> matchColumns(std::string_view plain,
                                                              std::string_view loweredQuery);

}  // namespace pyx::tui
