#include <deque>

#include "highlight/highlight.h"
#include "highlight/style_tables.h"

namespace pyx::highlight {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb"; nullopt for anything else.
std::optional<Colour> parseColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(text[1 + 2 * i]);
    int lo = hexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Colour{parts[0], parts[1], parts[2]};
}

// Words of a look: "#rrggbb" (foreground), "bg:#rrggbb", "bold", "italic", "underline", and
// the same flags with "no" in front to switch off what a parent type sets.
StyleEntry parseLook(std::string_view look) {
  StyleEntry entry;
  while (!look.empty()) {
    std::size_t space = look.find(' ');
    std::string_view word = look.substr(0, space);
    look.remove_prefix(space == std::string_view::npos ? look.size() : space + 1);
    if (word.starts_with("bg:")) {
      entry.bg = parseColour(word.substr(3));
    } else if (word.starts_with("#")) {
      entry.fg = parseColour(word);
    } else {
      bool on = !word.starts_with("no");
      std::string_view flag = on ? word : word.substr(2);
      if (flag == "bold") entry.bold = on;
      if (flag == "italic") entry.italic = on;
      if (flag == "underline") entry.underline = on;
    }
  }
  return entry;
}

Style build(const StyleTable& table) {
  std::array<StyleEntry, kTokenTypeCount> entries{};
  for (const StyleRow& row : table.rows)
    entries[static_cast<std::size_t>(row.type)] = parseLook(row.look);
  return Style(std::string(table.name), parseColour(table.background), entries);
}

// Never destroyed: a renderer thread still at work when the program exits may read it after
// static destructors have run.
const std::deque<Style>& styles() {
  static const std::deque<Style>& kAll = *[] {
    auto* built = new std::deque<Style>;
    for (const StyleTable& table : styleTables()) built->push_back(build(table));
    return built;
  }();
  return kAll;
}

}  // namespace

TokenStyle Style::lookup(TokenType type) const {
  std::optional<Colour> fg, bg;
  std::optional<bool> bold, italic, underline;
  // Walk from the type up to Text; the nearest entry that sets an attribute wins.
  for (TokenType at = type;; at = parentOf(at)) {
    const StyleEntry& e = entry(at);
    if (!fg) fg = e.fg;
    if (!bg) bg = e.bg;
    if (!bold) bold = e.bold;
    if (!italic) italic = e.italic;
    if (!underline) underline = e.underline;
    if (at == TokenType::Text) break;
  }
  return TokenStyle{fg, bg, bold.value_or(false), italic.value_or(false),
                    underline.value_or(false)};
}

const Style* styleNamed(std::string_view name) {
  for (const Style& style : styles()) {
    if (style.name() == name) return &style;
  }
  return nullptr;
}

const Style& fallbackStyle() {
  return styles().front();
}

std::vector<std::string_view> styleNames() {
  std::vector<std::string_view> names;
  for (const Style& style : styles()) names.push_back(style.name());
  return names;
}

}  // namespace pyx::highlight
