#include "termrender/hyperlinks.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "sys/utf8.h"
#include "termrender/context.h"
#include "termtext/escape.h"
#include "termtext/width.h"

namespace pyx::termrender {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Characters a path keeps as they are in a URI: unreserved ones and the path's own delimiters.
bool keptInPath(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

void appendEncoded(std::string& out, unsigned char c) {
  out += '%';
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 0xF];
}

// Whether the text holds a character a terminal would act on: C0, DEL or C1.
bool hasControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
    if (decoded.valid && decoded.codePoint >= 0x80 && decoded.codePoint < 0xa0) return true;
    i += decoded.length;
  }
  return false;
}

}  // namespace

std::string hyperlinkHost() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string hyperlinkURI(std::string_view target, std::string_view host) {
  if (target.empty() || hasControls(target)) return {};
  std::string uri;
  if (target.starts_with('/')) {
    // A local file: its path encoded, the fragment after it kept apart.
    const std::size_t hash = target.find('#');
    const std::string_view path = target.substr(0, hash);
    uri = "file://";
    if (!hasControls(host)) uri += host;
    for (const char c : path) {
      const auto byte = static_cast<unsigned char>(c);
      if (keptInPath(byte)) {
        uri += c;
      } else {
        appendEncoded(uri, byte);
      }
    }
    if (hash == std::string_view::npos) return uri;
    target = target.substr(hash);
  } else if (isRelativeTarget(target) || target.starts_with('#') || target.starts_with('?')) {
    return {};
  }
  // A web address (or the fragment of a file): as written, but what a URI cannot hold.
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || byte == ' ' || byte == '"' || byte == '<' || byte == '>' || byte == '\\' ||
        byte == '^' || byte == '`' || byte == '{' || byte == '|' || byte == '}') {
      appendEncoded(uri, byte);
    } else {
      uri += c;
    }
  }
  return uri;
}

std::string withHyperlinks(std::string_view line, std::span<const LinkCell> cells,
                           std::span<const std::string> starts, std::size_t firstLink) {
  std::vector<termtext::Decoration> links;
  links.reserve(cells.size());
  for (const LinkCell& cell : cells) {
    if (cell.link < firstLink || cell.link - firstLink >= starts.size()) continue;
    const std::string& start = starts[cell.link - firstLink];
    if (start.empty() || cell.width <= 0) continue;
    links.push_back({static_cast<std::size_t>(cell.column), static_cast<std::size_t>(cell.width),
                     start, termtext::kHyperlinkEnd, false});
  }
  return termtext::decorate(line, links);
}

}  // namespace pyx::termrender
