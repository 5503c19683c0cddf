// Escaping, trimming and the address check shared by the page writers.

#include <array>

#include "html/html.h"
#include "html/writer.h"
#include "markdown/unescape.h"
#include "sys/utf8.h"

namespace pyx::html {

namespace {

// U+REPLACEMENT CHARACTER, for the bytes a UTF-8 page must not carry.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The replacement for each ASCII byte that needs one; empty for every other byte.
constexpr std::array<std::string_view, 128> escapeTable() {
  std::array<std::string_view, 128> table{};
  table['&'] = "&amp;";
  table['\''] = "&#39;";
  table['<'] = "&lt;";
  table['>'] = "&gt;";
  table['"'] = "&#34;";
  table['\0'] = kReplacement;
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
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const std::string_view replacement = kEscapes[c];
      if (!replacement.empty()) {
        out.append(text.substr(run, i - run)).append(replacement);
        run = i + 1;
      }
      ++i;
      continue;
    }
    const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
    if (!decoded.valid) {
      out.append(text.substr(run, i - run)).append(kReplacement);
      run = i + decoded.length;
    }
    i += decoded.length;
  }
  out.append(text.substr(run));
}

void appendURL(std::string& out, std::string_view url) {
  std::string encoded;
  md::appendPercentEncoded(encoded, url);
  appendEscaped(out, encoded);
}

std::size_t characterEnd(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
    return at;
  }
  // Back to the lead byte of the character that byte at - 1 belongs to.
  std::size_t lead = at - 1;
  for (int steps = 0;
       lead > 0 && steps < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80; ++steps) {
    --lead;
  }
  const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(lead));
  return decoded.valid && lead + decoded.length > at ? lead + decoded.length : at;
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
