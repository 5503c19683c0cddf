#include "doc/text.h"

#include <re2/re2.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "sys/utf8.h"

namespace pyx::doc {

namespace {

// Both patterns only ever match or keep ASCII bytes, and every byte of a multi-byte UTF-8
// sequence is outside ASCII, so matching byte by byte (Latin-1) gives the same result as UTF-8
// matching while never tripping over malformed input.
RE2::Options byteOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

// The patterns are never destroyed: a loader still parsing on its own thread when the program
// exits may use them after static destructors have run.
const RE2& blankRun() {
  static const RE2& kPattern = *new RE2("[ \t]+", byteOptions());
  return kPattern;
}

const RE2& slugDropRun() {
  static const RE2& kPattern = *new RE2("[^a-z0-9\\- ]+", byteOptions());
  return kPattern;
}

bool isUnicodeSpace(utf8proc_int32_t cp) {
  switch (cp) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:  // next line
    case 0xA0:  // no-break space
      return true;
    default:
      break;
  }
  if (cp < 0x80) return false;
  const utf8proc_category_t category = utf8proc_category(cp);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

// Decodes the code point at the front of s; 0 bytes when s starts with malformed UTF-8.
std::size_t decode(std::string_view s, utf8proc_int32_t& cp) {
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                  static_cast<utf8proc_ssize_t>(s.size()), &cp);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

constexpr std::size_t kMaxUTF8Length = 4;  // bytes in the longest UTF-8 sequence

struct SpecialLower {
  utf8proc_int32_t from;
  std::string_view to;
};

// The context-free lower-case mappings that are longer than one code point; utf8proc only
// knows the one-to-one mappings.
constexpr std::array kSpecialLower{
    SpecialLower{0x130, "i\xCC\x87"},  // capital I with dot above: i and a combining dot
};

// Full Unicode lower-casing; malformed bytes are copied as they are.
std::string toLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    utf8proc_int32_t cp = 0;
    const std::size_t n = decode(s, cp);
    if (n == 0) {
      out += s.front();
      s.remove_prefix(1);
      continue;
    }
    s.remove_prefix(n);
    const auto special = std::find_if(kSpecialLower.begin(), kSpecialLower.end(),
                                      [cp](const SpecialLower& m) { return m.from == cp; });
    if (special != kSpecialLower.end()) {
      out += special->to;
      continue;
    }
    std::array<utf8proc_uint8_t, kMaxUTF8Length> buf{};
    const auto len = utf8proc_encode_char(utf8proc_tolower(cp), buf.data());
    out.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(len));
  }
  return out;
}

void appendLines(const md::Node* node, std::string_view src, std::string& out) {
  for (const md::Segment& segment : node->lines()) md::appendSegment(out, segment, src);
}

}  // namespace

std::string_view trimSpace(std::string_view s) {
  utf8proc_int32_t cp = 0;
  while (!s.empty()) {
    const std::size_t n = decode(s, cp);
    if (n == 0 || !isUnicodeSpace(cp)) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < kMaxUTF8Length &&
           (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
      --start;
    }
    const std::size_t n = decode(s.substr(start), cp);
    if (n != s.size() - start || !isUnicodeSpace(cp)) break;
    s.remove_suffix(n);
  }
  return s;
}

std::int64_t srcLine(const md::Node* node, std::string_view src) {
  if (node->lines().empty()) return 0;
  const std::size_t start = node->lines().front().start;
  if (start > src.size()) return 0;
  const auto before = src.substr(0, start);
  return 1 + static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n'));
}

LineIndex::LineIndex(std::string_view src) : src_(src) {
  for (std::size_t at = src.find('\n'); at != std::string_view::npos; at = src.find('\n', at + 1)) {
    lineFeeds_.push_back(at);
  }
}

std::int64_t LineIndex::line(const md::Node* node) const {
  if (node->lines().empty()) return 0;
  const std::size_t start = node->lines().front().start;
  if (start > src_.size()) return 0;
  const auto before = std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), start);
  return 1 + static_cast<std::int64_t>(before - lineFeeds_.begin());
}

std::string blockSource(const md::Node* node, std::string_view src) {
  std::string out;
  appendLines(node, src, out);
  return out;
}

std::string linesSource(const md::Node* node, std::string_view src) {
  return blockSource(node, src);
}

void collectText(const md::Node* node, std::string_view src, std::string& out) {
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (!entering || n == node) return true;
    switch (n->kind) {
      case md::NodeKind::Text:
        appendLines(n, src, out);
        if (n->softBreak() || n->hardBreak()) out += ' ';
        return false;
      case md::NodeKind::LiteralString:
        out += n->destination();
        return false;
      case md::NodeKind::TaskCheckBox:
      case md::NodeKind::FootnoteReference:
        return false;
      // Everything else contributes the text of its children; leaves such as autolinks and
      // raw HTML have none.
      case md::NodeKind::Document:
      case md::NodeKind::Paragraph:
      case md::NodeKind::PlainText:
      case md::NodeKind::Heading:
      case md::NodeKind::ThematicBreak:
      case md::NodeKind::FencedCode:
      case md::NodeKind::IndentedCode:
      case md::NodeKind::BlockQuote:
      case md::NodeKind::List:
      case md::NodeKind::ListItem:
      case md::NodeKind::HTMLBlock:
      case md::NodeKind::Table:
      case md::NodeKind::TableHeaderRow:
      case md::NodeKind::TableRow:
      case md::NodeKind::TableCell:
      case md::NodeKind::FootnoteList:
      case md::NodeKind::FootnoteDefinition:
      case md::NodeKind::DefinitionList:
      case md::NodeKind::DefinitionTerm:
      case md::NodeKind::DefinitionDescription:
      case md::NodeKind::Alert:
      case md::NodeKind::FrontMatter:
      case md::NodeKind::CodeSpan:
      case md::NodeKind::Emphasis:
      case md::NodeKind::Strikethrough:
      case md::NodeKind::Link:
      case md::NodeKind::Autolink:
      case md::NodeKind::Image:
      case md::NodeKind::RawHTML:
      case md::NodeKind::FootnoteBackReference:
        return true;
    }
    return true;
  });
}

std::string inlineText(const md::Node* node, std::string_view src) {
  std::string text;
  collectText(node, src, text);
  RE2::GlobalReplace(&text, blankRun(), " ");
  return std::string(trimSpace(text));
}

std::string lowerText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {  // the common case, without decoding
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A'))
                                         : static_cast<char>(c));
      ++i;
      continue;
    }
    const sys::DecodedChar d = sys::decodeUTF8(text.substr(i));
    if (!d.valid) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    utf8proc_uint8_t buf[4];
    const auto lower = utf8proc_tolower(static_cast<utf8proc_int32_t>(d.codePoint));
    const auto n = utf8proc_encode_char(lower, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    i += d.length;
  }
  return out;
}

std::string slug(std::string_view text) {
  std::string slug = toLower(trimSpace(text));
  RE2::GlobalReplace(&slug, slugDropRun(), "");
  std::replace(slug.begin(), slug.end(), ' ', '-');
  // One hyphen for every run of them.
  slug.erase(
      std::unique(slug.begin(), slug.end(), [](char a, char b) { return a == '-' && b == '-'; }),
      slug.end());
  const auto first = slug.find_first_not_of('-');
  if (first == std::string::npos) return {};
  const auto last = slug.find_last_not_of('-');
  return slug.substr(first, last - first + 1);
}

}  // namespace pyx::doc
