// Code blocks: Mermaid diagrams as their source (the page's script draws them), everything
// else highlighted in class mode, with plain preformatted code when highlighting fails.
#include "highlight/highlight.h"
#include "html/code_format.h"
#include "html/writer.h"

namespace pyx::html {

namespace {

// The first word of a fence's language, white space around it removed.
std::string_view languageWord(std::string_view language) {
  language = doc::trimSpace(language);
  const std::size_t end = language.find_first_of(" \t\n\v\f\r");
  return language.substr(0, end);
}

}  // namespace

void HtmlRenderer::codeBlock(std::string_view language, std::string_view code) {
  const std::string_view word = languageWord(language);
  if (word == "mermaid") {
    b_ += "<pre class=\"mermaid\">";
    appendEscaped(b_, code);
    b_ += "</pre>\n";
    return;
  }
  const highlight::Lexer& lexer = highlight::chooseLexer(word, code);
  if (auto tokens = highlight::tokenSpans(lexer, code)) {
    formatHTML(b_, code, *tokens);
    b_ += "\n";
    return;
  }
  b_ += "<pre><code>";
  appendEscaped(b_, code);
  b_ += "</code></pre>\n";
}

}  // namespace pyx::html
