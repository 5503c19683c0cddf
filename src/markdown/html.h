// HTML syntax as Markdown sees it: the seven kinds of HTML block start and their end
// conditions, and the raw inline HTML constructs (tags, comments, processing instructions,
// declarations, CDATA sections).
#pragma once

#include <cstddef>
#include <string_view>

namespace pyx::md {

// The kind (1..7) of HTML block that starts at `pos` of `line` (the line without its line
// end), or 0. Kind 7 cannot interrupt a paragraph and is not considered then.
int htmlBlockStart(std::string_view line, std::size_t pos, bool interruptsParagraph);

// Whether `line` satisfies the end condition of an HTML block of kinds 1..5.
bool htmlBlockEnds(int kind, std::string_view line);

// Remembers, for the constructs whose end marker is searched for, the earliest position from
// which the marker is known to be missing, so that repeated openers cost nothing.
struct HtmlScanMemo {
  std::size_t noCommentEndFrom = std::string_view::npos;
  std::size_t noInstructionEndFrom = std::string_view::npos;
  std::size_t noDeclarationEndFrom = std::string_view::npos;
  std::size_t noCdataEndFrom = std::string_view::npos;
};

// The end (exclusive) of the raw HTML construct that starts with '<' at `pos`, or 0 when there
// is none. The text may span lines.
std::size_t scanInlineHtml(std::string_view text, std::size_t pos, HtmlScanMemo& memo);

}  // namespace pyx::md
