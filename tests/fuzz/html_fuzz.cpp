// libFuzzer target for the HTML page writer, as the export calls it (images are not embedded,
// so that the run reads no files). The first line also serves as the title and the last byte
// picks the options. Checks that the body holds only tags and attributes of an allow-list,
// no address that can run script (javascript:, vbscript:, data: but for pictures), no
// unescaped text in the title, body or footer, only valid UTF-8, and that the body handed on
// after every block joins to the body written whole.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "doc/parser.h"
#include "fuzz_checks.h"
#include "html/html.h"
#include "html/writer.h"

namespace {

using pyx::fuzz::broken;

// The tags the writer makes, each with the attributes it may carry.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> kAllowedTags = {
    {"a", {"href", "id", "class", "title"}},
    {"blockquote", {}},
    {"br", {}},
    {"circle", {"cx", "cy", "r"}},
    {"code", {"class"}},
    {"dd", {}},
    {"del", {}},
    {"div", {"class", "role"}},
    {"dl", {}},
    {"dt", {}},
    {"em", {}},
    {"h1", {"id"}},
    {"h2", {"id"}},
    {"h3", {"id"}},
    {"h4", {"id"}},
    {"h5", {"id"}},
    {"h6", {"id"}},
    {"hr", {}},
    {"img", {"src", "alt", "title"}},
    {"input", {"type", "checked", "disabled"}},
    {"li", {"id", "class"}},
    {"ol", {"start"}},
    {"p", {"class"}},
    {"path", {"d"}},
    {"pre", {"class", "aria-label"}},
    {"section", {"class"}},
    {"span", {"class"}},
    {"strong", {}},
    {"sup", {"class"}},
    // An alert's icon.
    {"svg",
     {"aria-hidden", "class", "fill", "focusable", "height", "stroke", "stroke-linecap",
      "stroke-linejoin", "stroke-width", "viewBox", "width"}},
    {"table", {"class", "aria-label"}},
    {"tbody", {}},
    {"td", {"style"}},
    {"th", {"style", "scope"}},
    {"thead", {}},
    {"tr", {}},
    {"ul", {}},
};

// An attribute value as the browser reads it: character references resolved.
std::string unescaped(std::string_view value) {
  static const std::map<std::string, char, std::less<>> kNamed = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::size_t semicolon = value.find(';', i);
    if (value[i] != '&' || semicolon == std::string_view::npos) {
      out += value[i];
      continue;
    }
    const std::string_view name = value.substr(i + 1, semicolon - i - 1);
    if (const auto named = kNamed.find(name); named != kNamed.end()) {
      out += named->second;
    } else if (name.starts_with("#")) {
      const bool hex = name.starts_with("#x") || name.starts_with("#X");
      const long code =
          std::strtol(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
      pyx::sys::appendUTF8(out, static_cast<char32_t>(code));
    } else {
      out += value[i];
      continue;
    }
    i = semicolon;
  }
  return out;
}

// A link or picture address that a browser would run as script.
bool runsScript(std::string_view value, bool picture) {
  std::string url;
  const std::string plain = unescaped(value);
  for (const char c : plain) {
    // Browsers drop leading controls and spaces, and tabs and line ends anywhere.
    if ((url.empty() && static_cast<unsigned char>(c) <= 0x20) || c == '\t' || c == '\n' ||
        c == '\r') {
      continue;
    }
    url += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (url.starts_with("javascript:") || url.starts_with("vbscript:")) return true;
  return url.starts_with("data:") && !(picture && url.starts_with("data:image/"));
}

// The end of the tag that starts at `at`, which must be on the allow-list with allowed
// attributes of the form name or name="value".
std::size_t afterTag(std::string_view body, std::size_t at) {
  std::size_t i = at + 1;
  const bool closing = i < body.size() && body[i] == '/';
  if (closing) ++i;
  const std::size_t nameStart = i;
  while (i < body.size() &&
         ((body[i] >= 'a' && body[i] <= 'z') || (body[i] >= '0' && body[i] <= '9'))) {
    ++i;
  }
  const auto tag = kAllowedTags.find(body.substr(nameStart, i - nameStart));
  if (tag == kAllowedTags.end()) broken("a tag not on the allow-list", body, at);
  for (;;) {
    while (i < body.size() && body[i] == ' ') ++i;
    if (i >= body.size()) broken("an unfinished tag", body, at);
    if (body[i] == '>') return i + 1;
    if (closing) broken("attributes on a closing tag", body, at);
    if (body.substr(i).starts_with("/>")) return i + 2;  // the icon's shapes close themselves
    const std::size_t attrStart = i;
    while (i < body.size() && ((body[i] >= 'a' && body[i] <= 'z') ||
                               (body[i] >= 'A' && body[i] <= 'Z') || body[i] == '-')) {
      ++i;
    }
    const std::string_view attribute = body.substr(attrStart, i - attrStart);
    if (attribute.empty()) broken("a malformed attribute", body, i);
    if (!tag->second.contains(attribute))
      broken("an attribute not on the allow-list", body, attrStart);
    if (i >= body.size() || body[i] != '=') continue;
    if (i + 1 >= body.size() || body[i + 1] != '"') broken("an unquoted attribute value", body, i);
    const std::size_t valueStart = i + 2;
    const std::size_t valueEnd = body.find('"', valueStart);
    if (valueEnd == std::string_view::npos) broken("an unfinished attribute value", body, i);
    const std::string_view value = body.substr(valueStart, valueEnd - valueStart);
    if (value.find_first_of("<>") != std::string_view::npos) {
      broken("an unescaped < or > in an attribute value", body, valueStart);
    }
    if ((attribute == "href" || attribute == "src") &&
        runsScript(value, tag->first == "img" && attribute == "src")) {
      broken("an address that can run script", body, valueStart);
    }
    if (attribute == "style" && value != "text-align:left" && value != "text-align:right" &&
        value != "text-align:center") {
      broken("a style other than a cell's alignment", body, valueStart);
    }
    if (attribute == "type" && value != "checkbox")
      broken("an input other than a check box", body, valueStart);
    i = valueEnd + 1;
  }
}

void checkBody(std::string_view body) {
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] == '<') {
      i = afterTag(body, i);
      continue;
    }
    if (body[i] == '>') broken("an unescaped > in text", body, i);
    ++i;
  }
}

void checkPage(std::string_view page) {
  pyx::fuzz::requireUTF8("invalid UTF-8 in the page", page);
  constexpr std::string_view kTitleStart =
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  constexpr std::string_view kBodyStart = "<main class=\"markdown-body\">\n";
  constexpr std::string_view kFooterStart = "\n</main>\n<footer>rendered by pyx ";
  constexpr std::string_view kEnd = "</footer>\n</body>\n</html>\n";
  const std::size_t title = page.find(kTitleStart);
  const std::size_t titleEnd = page.find("</title>\n");
  const std::size_t body = page.find(kBodyStart);
  const std::size_t footer = page.rfind(kFooterStart);
  if (title == std::string_view::npos || titleEnd == std::string_view::npos ||
      body == std::string_view::npos || footer == std::string_view::npos || footer < body ||
      !page.ends_with(kEnd)) {
    broken("a page without its skeleton", page, 0);
  }
  const std::size_t titleText = title + kTitleStart.size();
  const std::size_t escapedTitle = page.substr(titleText, titleEnd - titleText).find_first_of("<>");
  if (escapedTitle != std::string_view::npos)
    broken("an unescaped title", page, titleText + escapedTitle);
  const std::size_t footerText = footer + kFooterStart.size();
  const std::string_view version = page.substr(footerText, page.size() - kEnd.size() - footerText);
  if (version.find_first_of("<>") != std::string_view::npos)
    broken("an unescaped footer", page, footerText);
  checkBody(page.substr(body + kBodyStart.size(), footer - body - kBodyStart.size()));
}

// The body written whole, or handed on after every block and joined.
std::string body(const pyx::md::Tree& tree, std::string_view source,
                 const pyx::html::HTMLOptions& options, bool inPieces) {
  pyx::html::HtmlRenderer renderer(source, options);
  std::string joined;
  if (inPieces) renderer.passOn([&](std::string_view piece) { joined += piece; }, 1);
  renderer.reserveFootnoteIds(tree.root());
  renderer.children(tree.root());
  return joined + renderer.takeBody();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const unsigned knobs = size > 0 ? data[size - 1] : 0;
  pyx::html::HTMLOptions options;
  options.title = std::string(source.substr(0, source.find('\n')));
  options.cdn = (knobs & 1) != 0;
  options.version = (knobs & 2) != 0 ? "" : std::string(source.substr(0, 12));
  const pyx::md::Tree tree = pyx::doc::parseMarkdown(source);

  checkPage(pyx::html::html("fuzz.md", tree, source, options));
  pyx::fuzz::requireEqual("the body handed on in pieces differs from the whole",
                          body(tree, source, options, false), body(tree, source, options, true));
  return 0;
}
