#include "doc/front_matter.h"

#include <algorithm>
#include <optional>

namespace pyx::doc {

namespace {

bool isBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

bool isBlank(std::string_view line) {
  return trimBlanks(line).empty();
}

std::size_t indentOf(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && isBlankChar(line[n])) ++n;
  return n;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The lines of a nested value, blank lines around them dropped and the indentation that they
// share removed.
std::string dedented(std::vector<std::string_view> lines) {
  while (!lines.empty() && isBlank(lines.back())) lines.pop_back();
  auto first = std::find_if(lines.begin(), lines.end(),
                            [](std::string_view line) { return !isBlank(line); });
  lines.erase(lines.begin(), first);
  std::size_t common = std::string_view::npos;
  for (std::string_view line : lines) {
    if (!isBlank(line)) common = std::min(common, indentOf(line));
  }
  std::string out;
  for (std::string_view line : lines) {
    if (!out.empty()) out += '\n';
    if (!isBlank(line)) {
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out += line.substr(common);
    }
  }
  return out;
}

// One entry while it is read: its key, the text after the key on its own line, and the lines
// that follow it.
struct RawEntry {
  std::string key;
  std::string_view head;
  std::vector<std::string_view> nested;
  bool table = false;  // a TOML table rather than a key of the top level
};

// Text in quotes, with the escapes of YAML's and TOML's double-quoted strings resolved; the
// text unchanged when it is not quoted.
std::string unquoted(std::string_view s) {
  if (s.size() < 2 || (s.front() != '"' && s.front() != '\'')) return std::string(s);
  const char quote = s.front();
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == quote) {
      // YAML writes a quote inside single quotes twice.
      if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      return out;
    }
    if (quote == '"' && c == '\\' && i + 1 < s.size()) {
      const char e = s[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      continue;
    }
    out += c;
  }
  return std::string(s);  // never closed: as written
}

// A value as a title: quotes off, or a plain value without a trailing comment.
std::string scalarText(std::string_view value) {
  value = trimBlanks(value);
  if (value.starts_with("\"\"\"") || value.starts_with("'''")) {
    value.remove_prefix(3);
    if (value.size() >= 3) value.remove_suffix(3);
    return std::string(trimBlanks(value));
  }
  if (value.starts_with('"') || value.starts_with('\'')) return unquoted(value);
  const std::size_t comment = value.find(" #");
  return std::string(trimBlanks(value.substr(0, comment)));
}

// ---- YAML --------------------------------------------------------------------------------

// "|", ">", "|-", ">+2" and the like: the value is the indented block below.
bool isBlockScalarHeader(std::string_view head) {
  if (head.empty() || (head.front() != '|' && head.front() != '>')) return false;
  head = head.substr(0, head.find('#'));
  return trimBlanks(head.substr(1)).find_first_not_of("0123456789+-") == std::string_view::npos;
}

// The key of a line "key: value" at the left margin, and the text after the colon.
std::optional<RawEntry> yamlKeyLine(std::string_view line) {
  if (line.empty() || isBlankChar(line.front()) || line.front() == '#') return std::nullopt;
  if (line == "-" || line.starts_with("- ") || line.starts_with("-\t")) return std::nullopt;
  std::string key;
  std::size_t colon = 0;
  if (line.front() == '"' || line.front() == '\'') {
    const std::size_t close = line.find(line.front(), 1);
    if (close == std::string_view::npos) return std::nullopt;
    colon = line.find_first_not_of(" \t", close + 1);
    if (colon == std::string_view::npos || line[colon] != ':') return std::nullopt;
    key = unquoted(line.substr(0, close + 1));
  } else {
    // The first colon followed by white space or the end of the line: "url: http://x" has
    // the key "url".
    for (colon = line.find(':'); colon != std::string_view::npos;
         colon = line.find(':', colon + 1)) {
      if (colon + 1 == line.size() || isBlankChar(line[colon + 1])) break;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    key = std::string(trimBlanks(line.substr(0, colon)));
  }
  if (colon + 1 < line.size() && !isBlankChar(line[colon + 1])) return std::nullopt;
  RawEntry entry;
  entry.key = std::move(key);
  entry.head = trimBlanks(line.substr(colon + 1));
  return entry;
}

std::vector<RawEntry> yamlEntries(std::string_view text) {
  std::vector<RawEntry> entries;
  for (std::string_view line : splitLines(text)) {
    const bool atMargin = !line.empty() && !isBlankChar(line.front());
    if (!atMargin || line.starts_with('#')) {
      // Indented lines and blank ones belong to the key above; comments to nothing.
      if (!entries.empty() && !line.starts_with('#')) entries.back().nested.push_back(line);
      continue;
    }
    if (trimBlanks(line) == "---" || trimBlanks(line) == "...") continue;  // document markers
    if (std::optional<RawEntry> entry = yamlKeyLine(line)) {
      entries.push_back(std::move(*entry));
    } else if (line.starts_with('-') && !entries.empty() && entries.back().head.empty()) {
      // "key:" followed by list items at the margin: the list is the key's value.
      entries.back().nested.push_back(line);
    }
  }
  return entries;
}

// ---- TOML --------------------------------------------------------------------------------

// What is still open at the end of a line: a multi-line string, or brackets of an array or
// an inline table, so that the next line goes on with the same value.
struct TomlScan {
  std::string_view openString;  // "\"\"\"" or "'''" while inside one
  int depth = 0;

  bool open() const { return !openString.empty() || depth > 0; }

  void scan(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
      if (!openString.empty()) {
        const std::size_t close = s.find(openString, i);
        if (close == std::string_view::npos) return;
        i = close + openString.size();
        openString = {};
        continue;
      }
      const char c = s[i];
      if (c == '#') return;
      if (s.substr(i, 3) == "\"\"\"" || s.substr(i, 3) == "'''") {
        openString = s[i] == '"' ? std::string_view("\"\"\"") : std::string_view("'''");
        i += 3;
      } else if (c == '"' || c == '\'') {
        std::size_t j = i + 1;
        while (j < s.size() && s[j] != c) j += (c == '"' && s[j] == '\\') ? 2 : 1;
        i = j + 1;
      } else {
        if (c == '[' || c == '{') ++depth;
        if ((c == ']' || c == '}') && depth > 0) --depth;
        ++i;
      }
    }
  }
};

// Where the "=" of a key line stands, outside quoted keys.
std::size_t tomlEquals(std::string_view line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::vector<RawEntry> tomlEntries(std::string_view text) {
  std::vector<RawEntry> entries;
  TomlScan scan;
  bool inTable = false;
  for (std::string_view line : splitLines(text)) {
    if (scan.open()) {
      // The rest of a value that began on an earlier line.
      if (!entries.empty()) entries.back().nested.push_back(line);
      scan.scan(line);
      continue;
    }
    const std::string_view trimmed = trimBlanks(line);
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    if (trimmed.starts_with('[')) {
      // A table header, "[name]" or "[[name]]", opens an entry named after it.
      // An unclosed header names the rest of its line.
      const std::size_t close = trimmed.find(']');
      std::string_view name =
          close == std::string_view::npos ? trimmed : trimmed.substr(0, close + 1);
      const bool array = name.starts_with("[[");
      name.remove_prefix(array ? 2 : 1);
      name = trimBlanks(name.substr(0, name.find(']')));
      RawEntry entry;
      entry.key = std::string(name);
      entry.table = true;
      entries.push_back(std::move(entry));
      inTable = true;
      continue;
    }
    const std::size_t equals = tomlEquals(trimmed);
    if (equals == std::string_view::npos) continue;
    const std::string_view value = trimBlanks(trimmed.substr(equals + 1));
    scan.scan(value);
    if (inTable) {
      entries.back().nested.push_back(line);
      continue;
    }
    RawEntry entry;
    entry.key = unquoted(trimBlanks(trimmed.substr(0, equals)));
    entry.head = value;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<RawEntry> rawEntries(std::string_view text, md::FrontMatterFormat format) {
  return format == md::FrontMatterFormat::TOML ? tomlEntries(text) : yamlEntries(text);
}

// The value as the card shows it: the text after the key, then the lines below it.
std::string valueOf(const RawEntry& entry) {
  std::string nested = dedented(entry.nested);
  const bool headIsValue =
      !entry.head.empty() && !entry.head.starts_with('#') && !isBlockScalarHeader(entry.head);
  if (!headIsValue) return nested;
  std::string value(entry.head);
  if (!nested.empty()) value += "\n" + nested;
  return value;
}

}  // namespace

std::vector<FrontMatterEntry> frontMatterEntries(std::string_view text,
                                                 md::FrontMatterFormat format) {
  std::vector<FrontMatterEntry> entries;
  for (const RawEntry& entry : rawEntries(text, format)) {
    entries.push_back({entry.key, valueOf(entry)});
  }
  return entries;
}

std::string frontMatterTitle(std::string_view text, md::FrontMatterFormat format) {
  for (const RawEntry& entry : rawEntries(text, format)) {
    if (entry.table || entry.key != "title") continue;
    std::string title = scalarText(valueOf(entry));
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
  }
  return {};
}

}  // namespace pyx::doc
