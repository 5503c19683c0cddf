// Text, links and images. Text shows what the Markdown means: backslash escapes and character
// references are resolved before escaping, except in code spans, which are literal.
#include "doc/text.h"
#include "html/writer.h"
#include "markdown/unescape.h"

namespace pyx::html {

namespace {

// A segment's value with escapes and references resolved.
void appendResolved(std::string& out, const md::Segment& segment, std::string_view src) {
  std::string raw;
  md::appendSegment(raw, segment, src);
  md::appendUnescaped(out, raw);
}

// Whether an autolink was written between angle brackets, where character references count.
bool inAngleBrackets(const md::Node* autolink, std::string_view src) {
  const std::span<const md::Segment> lines = autolink->lines();
  return !lines.empty() && lines.front().start > 0 && lines.front().start <= src.size() &&
         src[lines.front().start - 1] == '<';
}

}  // namespace

void HtmlRenderer::text(const md::Node* n) {
  for (const md::Segment& segment : n->lines()) {
    const bool plain = segment.padding == 0 && !segment.forcedLineEnd &&
                       segment.start <= segment.stop && segment.stop <= src_.size();
    const std::string_view raw =
        plain ? src_.substr(segment.start, segment.stop - segment.start) : std::string_view();
    if (plain && raw.find_first_of("\\&") == std::string_view::npos) {
      appendEscaped(b_, raw);  // nothing to resolve: the common case
      continue;
    }
    scratch_.clear();
    appendResolved(scratch_, segment, src_);
    appendEscaped(b_, scratch_);
  }
  if (n->hardBreak()) {
    b_ += "<br>\n";
  } else if (n->softBreak()) {
    b_ += "\n";
  }
}

void HtmlRenderer::codeSpan(const md::Node* n) {
  b_ += "<code>";
  for (const md::Node* child = n->firstChild; child; child = child->next) {
    for (const md::Segment& segment : child->lines()) {
      appendEscaped(b_, md::segmentValue(segment, src_));
    }
  }
  b_ += "</code>";
}

void HtmlRenderer::title(const md::Node* n) {
  if (!n->hasTitle()) return;
  b_ += " title=\"";
  appendEscaped(b_, md::unescaped(n->title()));
  b_ += '"';
}

void HtmlRenderer::link(const md::Node* n) {
  b_ += "<a href=\"";
  appendURL(b_, safeURL(md::unescaped(n->destination()), URLUse::Link));
  b_ += '"';
  title(n);
  b_ += '>';
}

void HtmlRenderer::autolink(const md::Node* n) {
  // Backslashes are no escapes in autolinks; references count between angle brackets.
  const std::string url = inAngleBrackets(n, src_) ? md::referencesResolved(n->destination())
                                                   : std::string(n->destination());
  b_ += "<a href=\"";
  // An e-mail address is no relative file name.
  appendURL(b_, safeURL(n->email() ? "mailto:" + url : url, URLUse::Link));
  b_ += "\">";
  appendEscaped(b_, url);
  b_ += "</a>";
}

void HtmlRenderer::image(const md::Node* n) {
  const std::string destination = md::unescaped(n->destination());
  std::optional<std::string> embedded;
  if (opt_.embedImages) embedded = imageDataURI(opt_.baseDir, destination);
  b_ += "<img src=\"";
  if (embedded) {
    appendEscaped(b_, *embedded);
  } else {
    appendURL(b_, safeURL(destination, URLUse::Image));
  }
  b_ += "\" alt=\"";
  appendEscaped(b_, plainTextOf(n, src_));
  b_ += '"';
  title(n);
  b_ += '>';
}

std::string plainTextOf(const md::Node* node, std::string_view src) {
  // collectText's plain text, with the meaning of escapes and references.
  std::string text;
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (!entering || n == node) return true;
    switch (n->kind) {
      case md::NodeKind::Text:
        for (const md::Segment& segment : n->lines()) appendResolved(text, segment, src);
        if (n->softBreak() || n->hardBreak()) text += ' ';
        return false;
      case md::NodeKind::CodeSpan:
        for (const md::Node* child = n->firstChild; child; child = child->next) {
          for (const md::Segment& segment : child->lines()) md::appendSegment(text, segment, src);
        }
        return false;
      case md::NodeKind::LiteralString:
        text += n->destination();
        return false;
      case md::NodeKind::TaskCheckBox:
      case md::NodeKind::FootnoteReference:
        return false;
      default:
        return true;
    }
  });
  return std::string(doc::trimSpace(text));
}

}  // namespace pyx::html
