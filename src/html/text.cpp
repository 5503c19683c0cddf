// Escaping, trimming and the address check shared by the page writers.

#include <array>

#include "html/html.h"
#include "html/writer.h"

namespace pyx::html {

namespace {

// The replacement for each byte that needs one; empty for every other byte.
constexpr std::array<std::string_view, 256> escapeTable() {
  std::array<std::string_view, 256> table{};
  table['&'] = "&amp;";
  table['\''] = "&#39;";
  table['<'] = "&lt;";
  table['>'] = "&gt;";
  table['"'] = "&#34;";
  return table;
}
constexpr auto kEscapes = escapeTable();

// Bytes browsers drop from an address before reading its scheme: tab and line ends anywhere.
bool isIgnoredInURL(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

// The longest prefix any check below needs ("javascript:" and "data:image/").
constexpr std::size_t kSchemeProbe = 11;

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view replacement = kEscapes[static_cast<unsigned char>(text[i])];
    if (replacement.empty()) continue;
    out.append(text.substr(run, i - run)).append(replacement);
    run = i + 1;
  }
  out.append(text.substr(run));
}

std::string_view safeURL(std::string_view url, URLUse use) {
  std::size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;
  std::string probe;
  for (; i < url.size() && probe.size() < kSchemeProbe; ++i) {
    char c = url[i];
    if (isIgnoredInURL(c)) continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    probe.push_back(c);
  }
  const auto startsWith = [&](std::string_view prefix) { return probe.starts_with(prefix); };
  if (startsWith("javascript:") || startsWith("vbscript:")) return {};
  if (startsWith("data:") && !(use == URLUse::Image && startsWith("data:image/"))) return {};
  return url;
}

}  // namespace pyx::html
