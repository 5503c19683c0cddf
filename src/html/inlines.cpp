// Text, links and images. Text is the raw source escaped: escapes and character references
// are not resolved, so the page shows what the author typed.
#include "doc/text.h"
#include "html/writer.h"

namespace pyx::html {

void HtmlRenderer::text(const md::Node* n) {
  for (const md::Segment& segment : n->lines()) {
    if (segment.padding == 0 && !segment.forcedLineEnd && segment.start <= segment.stop &&
        segment.stop <= src_.size()) {
      appendEscaped(b_, src_.substr(segment.start, segment.stop - segment.start));
    } else {
      appendEscaped(b_, md::segmentValue(segment, src_));
    }
  }
  if (n->hardBreak()) {
    b_ += "<br>\n";
  } else if (n->softBreak()) {
    b_ += "\n";
  }
}

void HtmlRenderer::title(const md::Node* n) {
  if (!n->hasTitle()) return;
  b_ += " title=\"";
  appendEscaped(b_, n->title());
  b_ += '"';
}

void HtmlRenderer::link(const md::Node* n) {
  b_ += "<a href=\"";
  appendEscaped(b_, safeURL(n->destination(), URLUse::Link));
  b_ += '"';
  title(n);
  b_ += '>';
}

void HtmlRenderer::autolink(const md::Node* n) {
  b_ += "<a href=\"";
  appendEscaped(b_, safeURL(n->destination(), URLUse::Link));
  b_ += "\">";
  appendEscaped(b_, n->destination());
  b_ += "</a>";
}

void HtmlRenderer::image(const md::Node* n) {
  std::optional<std::string> embedded;
  if (opt_.embedImages) embedded = imageDataURI(opt_.baseDir, n->destination());
  const std::string_view source = embedded ? std::string_view(*embedded) : n->destination();
  b_ += "<img src=\"";
  appendEscaped(b_, safeURL(source, URLUse::Image));
  b_ += "\" alt=\"";
  appendEscaped(b_, plainTextOf(n, src_));
  b_ += '"';
  title(n);
  b_ += '>';
}

std::string plainTextOf(const md::Node* node, std::string_view src) {
  std::string text;
  doc::collectText(node, src, text);
  return std::string(doc::trimSpace(text));
}

}  // namespace pyx::html
