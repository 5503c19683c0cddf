// How the element names of source-highlight's language definitions ("keyword", "string",
// "preproc", ...) become token types. Internal to the highlight library.
#pragma once

#include <span>
#include <string_view>

#include "highlight/highlight.h"

namespace pyx::highlight {

// The mapping of one element name within one language definition.
struct ElementRule {
  TokenType type = TokenType::Text;
  // Markup languages write tags as "keyword": a keyword that starts with '<' or ends with '>'
  // is a tag, any other (script keywords inside <script>) stays a keyword.
  bool tagWhenAngled = false;
  // Definitions write brackets and separators as "symbol" together with real operators: a
  // piece made only of ( ) [ ] { } , ; is punctuation.
  bool bracketsArePunctuation = false;
};

// Element names that have a rule; any other name is written as Text.
std::span<const std::string_view> knownElements();

// The rule for an element in a definition file ("python.lang"); language-specific rows win
// over the general table.
ElementRule elementRule(std::string_view definitionFile, std::string_view element);

// The type of one piece of text: the rule applied to the text, with everything but the
// comment types folded into Comment while inside a comment (links and doc tags in comments).
TokenType resolveElement(const ElementRule& rule, std::string_view text, bool insideComment);

}  // namespace pyx::highlight
