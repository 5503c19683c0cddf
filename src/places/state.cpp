/*
 * Converts between the state file's text and its entries. Parsing is all or nothing: one bad line
 * discards the whole file. Writing checks nothing, so its caller must pass only entries that
 * parsing would accept.
 */
#include "places/state.h"

#include <charconv>

namespace pyx::places::detail {

namespace {

// The number at the front of text up to the next tab, which is taken off with it.
template <class T>
bool takeNumber(std::string_view& text, T& out) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos || tab == 0) return false;
  const char* end = text.data() + tab;
  // The number must reach right up to the tab, so "12x" is refused although from_chars reads 12
  // from it.
  const auto [ptr, error] = std::from_chars(text.data(), end, out);
  if (error != std::errc() || ptr != end) return false;
  text.remove_prefix(tab + 1);
  return true;
}

}  // namespace

std::optional<std::vector<Entry>> parseState(std::string_view text) {
  if (text.size() > kMaxStateBytes || !text.ends_with('\n')) return std::nullopt;
  // Without the final line end, the last entry's search finds no other and ends the loop; a file
  // with only the header gives an empty list.
  text.remove_suffix(1);
  std::size_t end = text.find('\n');
  if (text.substr(0, end) != kHeader) return std::nullopt;
  std::vector<Entry> entries;
  while (end != std::string_view::npos) {
    text.remove_prefix(end + 1);
    end = text.find('\n');
    std::string_view line = text.substr(0, end);
    Entry entry;
    // Each call takes its field off the front, so the order is that of the file, and after three
    // numbers line holds just the path.
    if (!takeNumber(line, entry.line) || !takeNumber(line, entry.size) ||
        !takeNumber(line, entry.mtimeNs) || entry.line < 1 || !line.starts_with('/') ||
        line.size() > kMaxPath || line.find('\r') != std::string_view::npos) {
      return std::nullopt;
    }
    entry.path = line;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string formatState(const std::vector<Entry>& entries) {
  std::string out(kHeader);
  out += '\n';
  for (const Entry& entry : entries) {
    out += std::to_string(entry.line);
    out += '\t';
    out += std::to_string(entry.size);
    out += '\t';
    out += std::to_string(entry.mtimeNs);
    out += '\t';
    out += entry.path;
    out += '\n';
  }
  return out;
}

}  // namespace pyx::places::detail
