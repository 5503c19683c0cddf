/*
 * Scans the parts of link syntax by position and turns the definitions at the start of a block
 * into table entries. The scan functions return the position just past the part they matched; 0
 * can mean "no match" because a match ends after its start. parseReferenceDefinitions chains them
 * as label, colon, destination and optional title, then stores the result in a ReferenceMap, which
 * normalises labels the same way when adding and when finding. Spans are positions in the scanned
 * text, and backslash escapes inside them are stepped over but not resolved.
 */
#include "markdown/links.h"

#include "markdown/chars.h"
#include "markdown/unicode.h"

namespace pyx::md {

namespace {

bool isLinkSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpaceOrTab(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpaceOrTab(text[pos])) ++pos;
  return pos;
}

// After `pos`: the position past the line end when only spaces and tabs remain on the line,
// otherwise 0.
std::size_t restOfLineBlank(std::string_view text, std::size_t pos) {
  pos = skipSpaceOrTab(text, pos);
  if (pos >= text.size()) return text.size();
  if (text[pos] == '\n') return pos + 1;
  // "\r\n" counts as one line end, so the next definition starts after both bytes.
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? pos + 2 : pos + 1;
  return 0;
}

}  // namespace

std::size_t scanLinkLabel(std::string_view text, std::size_t pos, Span& inner) {
  if (pos >= text.size() || text[pos] != '[') return 0;
  std::size_t i = pos + 1;
  bool nonBlank = false;
  // The limit counts bytes: with pos 0 the closing bracket may stand at index 1000 at the latest,
  // which leaves 999 bytes between the brackets.
  std::size_t limit = pos + 1 + kMaxLabelLength;
  while (i < text.size() && i <= limit) {
    char c = text[i];
    if (c == ']') {
      if (!nonBlank) return 0;
      inner = {pos + 1, i};
      return i + 1;
    }
    if (c == '[') return 0;
    if (!isLinkSpace(c)) nonBlank = true;
    // Stepping over the escaped character keeps "\]" from closing the label and "\[" from refusing
    // it.
    if (c == '\\' && i + 1 < text.size() && isAsciiPunct(text[i + 1])) ++i;
    ++i;
  }
  return 0;
}

std::size_t scanLinkDestination(std::string_view text, std::size_t pos, Span& value) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '<') {
    std::size_t i = pos + 1;
    while (i < text.size()) {
      char c = text[i];
      if (c == '>') {
        value = {pos + 1, i};
        return i + 1;
      }
      if (c == '<' || isLineEnd(c)) return 0;
      if (c == '\\' && i + 1 < text.size() && isAsciiPunct(text[i + 1])) ++i;
      ++i;
    }
    return 0;
  }
  std::size_t i = pos;
  int depth = 0;
  while (i < text.size()) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not pass for control
    // characters below.
    auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) break;
    if (c == '\\' && i + 1 < text.size() && isAsciiPunct(text[i + 1])) {
      i += 2;
      continue;
    }
    if (c == '(') {
      if (++depth > kMaxParenDepth) return 0;
    } else if (c == ')') {
      // A ')' without an opener inside the destination ends it and is left to the caller: scanning
      // "a(b))" stops at index 4 with the value "a(b)".
      if (depth == 0) break;
      --depth;
    }
    ++i;
  }
  // A parenthesis still open here refuses the whole destination rather than shortening it.
  if (i == pos || depth != 0) return 0;
  value = {pos, i};
  return i;
}

std::size_t scanLinkTitle(std::string_view text, std::size_t pos, Span& value) {
  if (pos >= text.size()) return 0;
  char open = text[pos];
  char close = open == '(' ? ')' : open;
  if (open != '"' && open != '\'' && open != '(') return 0;
  std::size_t i = pos + 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == close) {
      value = {pos + 1, i};
      return i + 1;
    }
    // A title in parentheses may hold another '(' only when it is escaped; the quoted forms have
    // no such rule.
    if (open == '(' && c == '(') return 0;
    if (c == '\\' && i + 1 < text.size() && isAsciiPunct(text[i + 1])) ++i;
    ++i;
  }
  return 0;
}

void normalizeLabel(std::string_view label, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < label.size() && isLinkSpace(label[i])) ++i;
  std::size_t end = label.size();
  while (end > i && isLinkSpace(label[end - 1])) --end;
  // A pure ASCII label is lowered byte by byte straight into `out`. A label with other bytes is
  // collapsed into a temporary first, since case folding needs whole characters.
  bool ascii = true;
  for (std::size_t k = i; k < end; ++k) {
    if (static_cast<unsigned char>(label[k]) >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string collapsed;
  std::string& target = ascii ? out : collapsed;
  bool inSpace = false;
  for (; i < end; ++i) {
    char c = label[i];
    if (isLinkSpace(c)) {
      inSpace = true;
      continue;
    }
    // The space is written when the next visible byte arrives, so a run of white space gives one
    // space: "Foo \n Bar" becomes "foo bar".
    if (inSpace) target.push_back(' ');
    inSpace = false;
    target.push_back(ascii ? asciiLower(c) : c);
  }
  if (!ascii) appendCaseFolded(out, collapsed);
}

void ReferenceMap::add(std::string_view label, const LinkReference& reference) {
  // key_ is scratch space that add and find both overwrite, so even a lookup changes the object
  // and must not run alongside another.
  normalizeLabel(label, key_);
  map_.try_emplace(key_, reference);
}

const LinkReference* ReferenceMap::find(std::string_view label) {
  if (map_.empty()) return nullptr;
  normalizeLabel(label, key_);
  auto it = map_.find(key_);
  // The pointer survives later additions, because unordered_map does not move its elements when it
  // grows.
  return it == map_.end() ? nullptr : &it->second;
}

std::size_t parseReferenceDefinitions(const Content& content, ReferenceMap& refs, Arena& arena) {
  std::string_view text = content.text();
  std::size_t pos = 0;
  // pos moves on only after a complete definition, so a break leaves the text from the failed one
  // onwards out of the count.
  while (pos < text.size() && text[pos] == '[') {
    Span label;
    std::size_t i = scanLinkLabel(text, pos, label);
    if (i == 0 || i >= text.size() || text[i] != ':') break;
    i = skipSpaceAndLineEnd(text, i + 1);
    Span destination;
    std::size_t afterDestination = scanLinkDestination(text, i, destination);
    if (afterDestination == 0) {
      // "<>" is an empty destination; a bare one may not be empty.
      if (text.substr(i, 2) != "<>") break;
      destination = {i + 1, i + 1};
      afterDestination = i + 2;
    }
    // Kept as the fallback for a title that fails. In "[a]: /u\n"t" x" the text after the title
    // spoils it, so the definition ends after the first line. With all of it on one line this is 0
    // and there is no definition.
    std::size_t endWithoutTitle = restOfLineBlank(text, afterDestination);
    std::size_t titleStart = skipSpaceAndLineEnd(text, afterDestination);
    Span title;
    std::size_t end = 0;
    bool hasTitle = false;
    // A title needs white space between it and the destination.
    if (titleStart > afterDestination) {
      std::size_t afterTitle = scanLinkTitle(text, titleStart, title);
      if (afterTitle != 0) {
        end = restOfLineBlank(text, afterTitle);
        hasTitle = end != 0;
      }
    }
    if (!hasTitle) end = endWithoutTitle;
    if (end == 0) break;
    LinkReference reference;
    reference.destination = content.stable(destination.from, destination.to, arena);
    if (hasTitle) {
      reference.title = content.stable(title.from, title.to, arena);
      reference.hasTitle = true;
    }
    refs.add(text.substr(label.from, label.to - label.from), reference);
    pos = end;
  }
  if (pos == 0) return 0;
  // pos lies at a line start or at the end of the text, so the lines starting before it are those
  // used up. For "[a]: /u\nrest" pos is 8, the line starts are 0 and 8, and the result is 1.
  std::size_t lines = 0;
  while (lines < content.lineCount() && content.lineStart(lines) < pos) ++lines;
  return lines;
}

}  // namespace pyx::md
