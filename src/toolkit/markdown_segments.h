// Markdown to rich text: the text is parsed as plain CommonMark (no extensions) and turned
// into segments.
//
// - Inline nodes never gain or lose spaces: the texts of the segments of a paragraph, put
//   together, are its visible text. Entities and backslash escapes are resolved, a soft line
//   break is one space and a hard break a "\n".
// - Emphasis is a style its children inherit; every child keeps a segment of its own (a link
//   inside strong emphasis is a bold hyperlink, a code span inside emphasis is monospace and
//   italic). Neighbouring texts of one style are merged.
// - Links and autolinks are hyperlink segments; an autolink shows its address (an e-mail
//   address without "mailto:"). Targets are the destinations as written, escapes resolved.
// - Paragraphs end with a segment that is not inline; headings use the heading size (level
//   1), the sub-heading size (level 2) or bold body text; code blocks are one code-block
//   segment without the final line end; block quotes give their text the quote style; lists
//   are list segments; thematic breaks separators; images image segments.
// - Raw HTML, inline or as a block, is dropped.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/rich_text.h"
#include "toolkit/segments.h"

namespace pyx::toolkit {

Segments markdownSegments(std::string_view markdown);
std::unique_ptr<RichText> richTextFromMarkdown(std::string_view markdown);

}  // namespace pyx::toolkit
