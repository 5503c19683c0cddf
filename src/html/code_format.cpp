#include <algorithm>
#include <cstdio>

#include "html/code_format.h"
#include "html/html.h"
#include "html/writer.h"

namespace pyx::html {

using highlight::Colour;
using highlight::Style;
using highlight::TokenSpan;
using highlight::TokenStyle;
using highlight::TokenType;
namespace {

void appendColour(std::string& out, Colour c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  out.append(buf);
}

void appendSelector(std::string& out, std::string_view scope, std::string_view cls) {
  if (!scope.empty()) {
    out.append(scope);
    out.push_back(' ');
  }
  out.push_back('.');
  out.append(kContainerClass);
  if (!cls.empty()) {
    out.append(" .");
    out.append(cls);
  }
}

// Every property is written even when it has its default value, so that a second stylesheet
// under the same selectors (the dark one in a media query) replaces the first completely.
void appendDeclarations(std::string& out, const TokenStyle& look) {
  out.append(" { color: ");
  if (look.fg) {
    appendColour(out, *look.fg);
  } else {
    out.append("inherit");
  }
  out.append("; background-color: ");
  if (look.bg) {
    appendColour(out, *look.bg);
  } else {
    out.append("transparent");
  }
  out.append(look.bold ? "; font-weight: bold" : "; font-weight: normal");
  out.append(look.italic ? "; font-style: italic" : "; font-style: normal");
  out.append(look.underline ? "; text-decoration: underline" : "; text-decoration: none");
  out.append(" }\n");
}

}  // namespace

void formatHTML(std::string& out, std::string_view code, const std::vector<TokenSpan>& tokens) {
  out.append("<pre class=\"");
  out.append(kContainerClass);
  out.append("\"><code>");
  // A token that ends inside a character takes the rest of it from the next token, so that
  // escaping each piece on its own keeps valid characters.
  std::size_t written = 0;
  for (const TokenSpan& token : tokens) {
    const std::size_t start = std::max(token.offset, written);
    const std::size_t end = characterEnd(code, token.offset + token.length);
    if (end <= start) continue;
    written = end;
    const std::string_view text = code.substr(start, end - start);
    std::string_view cls = highlight::cssClass(token.type);
    if (cls.empty()) {
      appendEscaped(out, text);
      continue;
    }
    out.append("<span class=\"");
    out.append(cls);
    out.append("\">");
    appendEscaped(out, text);
    out.append("</span>");
  }
  out.append("</code></pre>");
}

std::string styleCSS(const Style& style, std::string_view scopeSelector) {
  std::string out;
  TokenStyle text = style.lookup(TokenType::Text);
  // The container carries the plain-text colour and the code background.
  TokenStyle container = text;
  container.bg = style.background();
  appendSelector(out, scopeSelector, "");
  appendDeclarations(out, container);
  for (std::size_t i = 0; i < highlight::kTokenTypeCount; ++i) {
    auto type = static_cast<TokenType>(i);
    std::string_view cls = highlight::cssClass(type);
    if (cls.empty()) continue;
    appendSelector(out, scopeSelector, cls);
    appendDeclarations(out, style.lookup(type));
  }
  return out;
}

}  // namespace pyx::html
