// The page around the body: head, stylesheets, the optional CDN scripts and the footer.
#include "html/html.h"
#include "html/writer.h"

namespace pyx::html {

namespace {

// Mermaid 11 and KaTeX 0.16.11, loaded by the reader's browser only when asked for.
constexpr std::string_view kCDNScripts =
    "<script type=\"module\">\n"
    "import mermaid from \"https://cdn.jsdelivr.net/npm/mermaid@11/dist/mermaid.esm.min.mjs\";\n"
    "mermaid.initialize({ startOnLoad: false });\n"
    "document.querySelectorAll(\"pre.mermaid\").forEach(async (el) => {\n"
    "  const { svg } = await mermaid.render(\"m\" + Math.random().toString(36).slice(2), "
    "el.textContent);\n"
    "  el.outerHTML = svg;\n"
    "});\n"
    "</script>\n"
    "<link rel=\"stylesheet\" "
    "href=\"https://cdn.jsdelivr.net/npm/katex@0.16.11/dist/katex.min.css\">\n"
    "<script defer src=\"https://cdn.jsdelivr.net/npm/katex@0.16.11/dist/katex.min.js\"></script>\n"
    "<script defer "
    "src=\"https://cdn.jsdelivr.net/npm/katex@0.16.11/dist/contrib/auto-render.min.js\"\n"
    "  onload=\"renderMathInElement(document.body, "
    "{delimiters:[{left:'$$',right:'$$',display:true},{left:'$',right:'$',display:false}]})\">"
    "</script>\n";

// Room reserved for a whole page per byte of source, and for the head and footer besides.
constexpr std::size_t kBodyPerSourceByte = 2;
constexpr std::size_t kHeadSlack = std::size_t{64} * 1024;
// How much markup is gathered before it is handed on: large writes, little memory.
constexpr std::size_t kPassOnBytes = 1 << 20;

}  // namespace

void writePage(std::string_view name, const md::Tree& tree, std::string_view src,
               const HTMLOptions& opt, const std::function<void(std::string_view)>& sink) {
  std::string_view title = doc::trimSpace(opt.title);
  if (title.empty()) title = name;
  const std::string_view version =
      opt.version.empty() ? std::string_view("dev") : std::string_view(opt.version);
  const std::string codeCSS = highlightCSS();

  std::string head;
  head.reserve(pageStylesheet().size() + codeCSS.size() + kCDNScripts.size() + kHeadSlack);
  head += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  head += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  head += "<title>";
  appendEscaped(head, title);
  head += "</title>\n";
  head.append("<style>\n").append(pageStylesheet()).append("\n</style>\n");
  head.append("<style>\n").append(codeCSS).append("\n</style>\n");
  if (opt.cdn) head += kCDNScripts;
  head += "</head>\n<body>\n<main class=\"markdown-body\">\n";

  HtmlRenderer renderer(src, opt, std::move(head));
  renderer.passOn(sink, kPassOnBytes);
  renderer.reserveFootnoteIds(tree.root());
  renderer.children(tree.root());
  std::string rest = renderer.takeBody();

  rest += "\n</main>\n<footer>rendered by pyx ";
  appendEscaped(rest, version);
  rest += "</footer>\n</body>\n</html>\n";
  sink(rest);
}

std::string html(std::string_view name, const md::Tree& tree, std::string_view src,
                 const HTMLOptions& opt) {
  std::string page;
  page.reserve(kBodyPerSourceByte * src.size() + kHeadSlack);
  writePage(name, tree, src, opt, [&page](std::string_view piece) { page += piece; });
  return page;
}

}  // namespace pyx::html
