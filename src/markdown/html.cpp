/*
 * Recognises HTML by its shape alone, for whole lines that open a block and for constructs inside
 * running text. The tag scanners and the search for end markers share one convention: they return
 * the position just past what they matched, or 0 for no match, which is free for that use because
 * a match ends after its '<'. htmlBlockStart sorts a line into a kind, and that number later
 * selects the end marker in htmlBlockEnds. scanInlineHtml chooses its scanner by the character
 * after the '<' and carries failed searches from call to call in the memo that its caller owns.
 */
#include "markdown/html.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "markdown/chars.h"

namespace pyx::md {

namespace {

// Names that start an HTML block of kind 6, sorted for binary search.
constexpr std::array<std::string_view, 62> kBlockTagNames = {
    "address",  "article",  "aside",    "base",       "basefont", "blockquote", "body",   "caption",
    "center",   "col",      "colgroup", "dd",         "details",  "dialog",     "dir",    "div",
    "dl",       "dt",       "fieldset", "figcaption", "figure",   "footer",     "form",   "frame",
    "frameset", "h1",       "h2",       "h3",         "h4",       "h5",         "h6",     "head",
    "header",   "hr",       "html",     "iframe",     "legend",   "li",         "link",   "main",
    "menu",     "menuitem", "nav",      "noframes",   "ol",       "optgroup",   "option", "p",
    "param",    "search",   "section",  "summary",    "table",    "tbody",      "td",     "tfoot",
    "th",       "thead",    "title",    "tr",         "track",    "ul"};

// Names whose blocks (kind 1) run to an explicit closing tag.
constexpr std::array<std::string_view, 4> kRawTagNames = {"pre", "script", "style", "textarea"};

// Longer names than any in the tables cannot match; this bounds the lower-casing buffer.
constexpr std::size_t kLongestTagName = 10;

// Only the text is lower-cased, so `prefix` must already be in lower case. `pos` must not lie past
// the end of `text`, or the unsigned subtraction wraps round and the length check passes.
bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[pos + i]) != prefix[i]) return false;
  }
  return true;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (startsWithNoCase(text, i, needle)) return true;
  }
  return false;
}

// The end of the tag name starting at `pos`, or `pos` when there is none.
std::size_t scanTagName(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || !isAlpha(text[pos])) return pos;
  // The first character has to be a letter, while later ones may be digits or hyphens: "h1" is a
  // name, "1h" is not.
  ++pos;
  while (pos < text.size() && (isAlnum(text[pos]) || text[pos] == '-')) ++pos;
  return pos;
}

bool lowerNameIn(std::string_view text, std::size_t from, std::size_t to,
                 const std::string_view* begin, const std::string_view* end) {
  // This check keeps the copy below inside the buffer. "blockquote" and "figcaption" have exactly
  // 10 letters and still fit.
  if (to - from > kLongestTagName) return false;
  char buffer[kLongestTagName];
  for (std::size_t i = from; i < to; ++i) buffer[i - from] = asciiLower(text[i]);
  std::string_view name(buffer, to - from);
  return std::binary_search(begin, end, name);
}

bool isAttributeNameStart(char c) {
  return isAlpha(c) || c == '_' || c == ':';
}
bool isAttributeNameChar(char c) {
  return isAlnum(c) || c == '_' || c == '.' || c == ':' || c == '-';
}
// '/' is allowed in an unquoted value, so in `<a href=x/>` the value is "x/" and the tag then ends
// at the '>'.
bool isUnquotedValueChar(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '"':
    case '\'':
    case '=':
    case '<':
    case '>':
    case '`':
      return false;
    default:
      return true;
  }
}

// Takes one attribute per turn of the loop, with `i` at the end of what has been accepted so far.
// `pos` is the '<', and a missing name gives 0.
std::size_t scanOpenTag(std::string_view text, std::size_t pos) {
  std::size_t i = scanTagName(text, pos + 1);
  if (i == pos + 1) return 0;
  while (true) {
    std::size_t j = skipSpaceAndLineEnd(text, i);
    // No progress over white space means that nothing separates the next attribute from what came
    // before. `<a b="1"c>` leaves the loop at the 'c', which is neither '/' nor '>', and is no
    // tag.
    if (j == i || j >= text.size() || !isAttributeNameStart(text[j])) {
      i = j;
      break;
    }
    std::size_t k = j + 1;
    while (k < text.size() && isAttributeNameChar(text[k])) ++k;
    std::size_t m = skipSpaceAndLineEnd(text, k);
    if (m < text.size() && text[m] == '=') {
      m = skipSpaceAndLineEnd(text, m + 1);
      if (m >= text.size()) return 0;
      char quote = text[m];
      if (quote == '"' || quote == '\'') {
        // A quoted value runs to the same quote character, so it may contain '>', the other quote
        // and line ends.
        std::size_t close = text.find(quote, m + 1);
        if (close == std::string_view::npos) return 0;
        i = close + 1;
      } else {
        std::size_t v = m;
        while (v < text.size() && isUnquotedValueChar(text[v])) ++v;
        // An '=' must be followed by a value: `<a b=>` is rejected here.
        if (v == m) return 0;
        i = v;
      }
    } else {
      // Goes back to the end of the name, not to `m`. The white space after a name without a value
      // is thus still there to separate the next attribute, as in `<a b c>`.
      i = k;
    }
  }
  if (i < text.size() && text[i] == '/') ++i;
  if (i < text.size() && text[i] == '>') return i + 1;
  return 0;
}

// A closing tag may have white space after its name but no attributes, so `</a >` matches and `</a
// b>` does not.
std::size_t scanClosingTag(std::string_view text, std::size_t pos) {
  std::size_t i = scanTagName(text, pos + 2);
  if (i == pos + 2) return 0;
  i = skipSpaceAndLineEnd(text, i);
  if (i < text.size() && text[i] == '>') return i + 1;
  return 0;
}

// Searches `marker` from `from`; a failed search is remembered in `noEndFrom`.
std::size_t findEnd(std::string_view text, std::size_t from, std::string_view marker,
                    std::size_t& noEndFrom) {
  // A marker that is missing from position 10 onwards is missing from 20 onwards too, so the
  // second search can be skipped. npos means that no search has failed yet.
  if (noEndFrom != std::string_view::npos && from >= noEndFrom) return 0;
  std::size_t found = text.find(marker, from);
  if (found == std::string_view::npos) {
    noEndFrom = from;
    return 0;
  }
  return found + marker.size();
}

}  // namespace

int htmlBlockStart(std::string_view line, std::size_t pos, bool interruptsParagraph) {
  if (pos + 1 >= line.size() || line[pos] != '<') return 0;
  char next = line[pos + 1];
  if (next == '!') {
    // The check at the top ensures that `pos + 2` is at most the line's size, which substr
    // accepts; it then yields an empty view.
    if (line.substr(pos + 2, 2) == "--") return 2;
    if (line.substr(pos + 2, 7) == "[CDATA[") return 5;
    if (pos + 2 < line.size() && isAlpha(line[pos + 2])) return 4;
    return 0;
  }
  if (next == '?') return 3;
  bool closing = next == '/';
  std::size_t nameStart = pos + (closing ? 2 : 1);
  std::size_t nameEnd = scanTagName(line, nameStart);
  if (nameEnd == nameStart) return 0;
  // The end of the line counts as a line end character, so a bare "<div" with nothing after it
  // still ends its name.
  char after = nameEnd < line.size() ? line[nameEnd] : '\n';
  if (!closing && (after == ' ' || after == '\t' || after == '>' || after == '\n') &&
      lowerNameIn(line, nameStart, nameEnd, kRawTagNames.begin(), kRawTagNames.end())) {
    return 1;
  }
  bool endsName = after == ' ' || after == '\t' || after == '>' || after == '\n' ||
                  (after == '/' && nameEnd + 1 < line.size() && line[nameEnd + 1] == '>');
  // Unlike kind 1, this kind also accepts closing tags, so "</div>" starts a block.
  if (endsName &&
      lowerNameIn(line, nameStart, nameEnd, kBlockTagNames.begin(), kBlockTagNames.end())) {
    return 6;
  }
  if (interruptsParagraph) return 0;
  // Reached by forms such as "<pre/>", where the '/' ruled out kind 1. They must not slip through
  // as kind 7.
  if (!closing && lowerNameIn(line, nameStart, nameEnd, kRawTagNames.begin(), kRawTagNames.end())) {
    return 0;
  }
  // Kind 7 needs one complete tag with only spaces or tabs behind it: "<b>" alone on the line
  // qualifies, "<b>x" does not.
  std::size_t end = closing ? scanClosingTag(line, pos) : scanOpenTag(line, pos);
  if (end == 0) return 0;
  while (end < line.size() && isSpaceOrTab(line[end])) ++end;
  return end == line.size() ? 7 : 0;
}

// For kind 1 any of the four closing tags will do, whichever tag opened the block: "</style>" also
// ends a block opened by "<pre>". Kinds 6 and 7 reach the default, as no marker inside a line ends
// them.
bool htmlBlockEnds(int kind, std::string_view line) {
  switch (kind) {
    case 1:
      return containsNoCase(line, "</script>") || containsNoCase(line, "</pre>") ||
             containsNoCase(line, "</style>") || containsNoCase(line, "</textarea>");
    case 2:
      return line.find("-->") != std::string_view::npos;
    case 3:
      return line.find("?>") != std::string_view::npos;
    case 4:
      return line.find('>') != std::string_view::npos;
    case 5:
      return line.find("]]>") != std::string_view::npos;
    default:
      return false;
  }
}

std::size_t scanInlineHtml(std::string_view text, std::size_t pos, HtmlScanMemo& memo) {
  if (pos + 1 >= text.size()) return 0;
  char next = text[pos + 1];
  if (isAlpha(next)) return scanOpenTag(text, pos);
  if (next == '/') return scanClosingTag(text, pos);
  if (next == '?') return findEnd(text, pos + 2, "?>", memo.noInstructionEndFrom);
  if (next != '!') return 0;
  if (text.substr(pos + 2, 2) == "--") {
    // `<!-->` and `<!--->` are complete comments whose end shares dashes with the opener. The
    // search below starts after "<!--" and would miss that end.
    if (text.substr(pos + 4, 1) == ">") return pos + 5;
    if (text.substr(pos + 4, 2) == "->") return pos + 6;
    return findEnd(text, pos + 4, "-->", memo.noCommentEndFrom);
  }
  if (text.substr(pos + 2, 7) == "[CDATA[") {
    return findEnd(text, pos + 9, "]]>", memo.noCdataEndFrom);
  }
  if (pos + 2 < text.size() && isAlpha(text[pos + 2])) {
    return findEnd(text, pos + 3, ">", memo.noDeclarationEndFrom);
  }
  return 0;
}

}  // namespace pyx::md
