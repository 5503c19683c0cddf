/*
 * Sorts a link into one of four kinds by tests in a fixed order, and opens web addresses.
 * resolveLink() tries the web schemes, then a bare fragment, then other schemes, and treats what
 * is left as a file path, which must name a Markdown document. openWebAddress() repeats the scheme
 * test itself, so it does not depend on the caller having resolved the link.
 */
#include "gui/links.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "docs/docs.h"
#include "sys/browser.h"
#include "sys/path.h"

namespace pyx::gui {

namespace {

constexpr std::array<std::string_view, 3> kWebSchemes = {"http://", "https://", "mailto:"};

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool isWebAddress(std::string_view url) {
  return std::any_of(kWebSchemes.begin(), kWebSchemes.end(),
                     [&](std::string_view scheme) { return startsWithNoCase(url, scheme); });
}

// A scheme: letters, digits, "+", "-" or "." after a first letter, then ":" before any "/".
bool hasScheme(std::string_view url) {
  // In "a/b:c" the "/" before the colon fails the character test below, so the link counts as a
  // path.
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; a "%" without two hexadecimal digits stays as written.
std::string percentDecoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie within the string, so a trailing "%4" is copied as it is.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hexValue(s[i + 1]);
      int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%2F" this gives 2 * 16 + 15 = 47, a "/". The result is not decoded again: "%2541"
        // becomes "%41".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

LinkTarget resolveLink(std::string_view url, std::string_view docPath) {
  using Kind = LinkTarget::Kind;
  // Must come before hasScheme(), which would also match these and make them unsupported.
  if (isWebAddress(url)) return {Kind::Web, std::string(url)};
  if (url.starts_with('#')) return {Kind::Anchor, percentDecoded(url.substr(1))};
  if (hasScheme(url)) return {Kind::Unsupported, std::string(url)};
  // Cut before decoding, so an escaped "#" stays in the name: "a%23b.md" becomes "a#b.md".
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  std::string name = percentDecoded(path);
  // A decoded NUL would cut the path short where the system reads it.
  if (name.empty() || name.find('\0') != std::string::npos || !docs::isMarkdown(name)) {
    return {Kind::Unsupported, std::string(url)};
  }
  if (!name.starts_with('/')) name = sys::joinPath(docs::baseDir(docPath), name);
  std::string fragment;
  if (std::size_t hash = url.find('#'); hash != std::string_view::npos) {
    fragment = percentDecoded(url.substr(hash + 1));
  }
  return {Kind::Document, sys::absolutePath(name), std::move(fragment)};
}

sys::Result<void> openWebAddress(const std::string& url) {
  if (!isWebAddress(url)) return sys::fail(url + ": not a web address");
  return sys::openExternally(url);
}

}  // namespace pyx::gui
