/*
 * Renders a parsed Markdown tree as reference HTML and, separately, brings HTML into a canonical
 * form for comparison. Rendering walks the nodes recursively and appends to one output string,
 * with block and inline handlers passing each other the kinds they do not write themselves. Node
 * text is read from the source through segments, so the source must be the string that was parsed.
 * Normalising first cuts the HTML into tag and text tokens, then joins them again with
 * insignificant white space removed. Both halves share the same escaping and reference decoding.
 */
#include "conformance/refhtml.h"

#include "markdown/unescape.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pyx::md::test {

namespace {

// ASCII only and independent of the locale; bytes of multi-byte UTF-8 characters do not count.
bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Appends to out, for use in both element text and double-quoted attributes. Single quotes stay as
// they are, and a NUL byte becomes the UTF-8 form of U+FFFD.
void escapeHtml(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\0':
        out += "\xEF\xBF\xBD";
        break;
      default:
        out += c;
    }
  }
}

// Destinations percent-encoded as the reference renderer does, then & and ' escaped its way.
void escapeHref(std::string& out, std::string_view s) {
  // Encoding comes first, so the entities added by the loop below are not themselves
  // percent-encoded.
  std::string encoded;
  appendPercentEncoded(encoded, s);
  for (char c : encoded) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '\'') {
      out += "&#x27;";
    } else {
      out += c;
    }
  }
}

// Character references resolved, backslashes kept.
std::string decodeText(std::string_view s) {
  std::string out;
  appendReferencesResolved(out, s);
  return out;
}

// Raw HTML is written with "\n" line ends whatever the source used.
std::string unixLineEnds(std::string_view s) {
  // In a "\r\n" pair the "\r" is dropped and the "\n" copied on the next round; a lone "\r" turns
  // into "\n". So "a\r\nb\rc" becomes "a\nb\nc".
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r') {
      out += s[i];
    } else if (i + 1 >= s.size() || s[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// Holds the state of one rendering: a view of the source and the output so far. Most block
// handlers call cr() before their opening tag, while inline handlers append directly.
class Renderer {
 public:
  explicit Renderer(std::string_view source) : source_(source) {}

  // Moves the buffer out, so a Renderer is meant for a single run.
  std::string run(const Node* root) {
    blocks(root);
    return std::move(out_);
  }

 private:
  // Starts a new line unless the output is empty or already at one, so repeated calls add no blank
  // lines. In a tight item it separates the text from a nested list that follows.
  void cr() {
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
  }

  // Joins the node's line segments into one string, with escapes and references not yet resolved;
  // callers choose how to decode it.
  std::string value(const Node* node) const {
    std::string v;
    for (const Segment& s : node->lines()) appendSegment(v, s, source_);
    return v;
  }

  // HTML escaping must come last, so that special characters produced by unescaped() are written
  // as entities too.
  void text(std::string_view raw) { escapeHtml(out_, unescaped(raw)); }

  void blocks(const Node* parent) {
    for (const Node* child = parent->firstChild; child; child = child->next) block(child);
  }

  // Inline kinds are handed to inlineNode(), which hands block kinds back. Each kind must be
  // really handled on one of the two sides, or the two functions would call each other without
  // end.
  void block(const Node* node) {
    switch (node->kind) {
      case NodeKind::Document:
        blocks(node);
        break;
      case NodeKind::Paragraph:
        cr();
        out_ += "<p>";
        inlines(node);
        out_ += "</p>\n";
        break;
      case NodeKind::PlainText:
        // No p element and no line break, so an item holding only this node is written on one
        // line.
        inlines(node);
        break;
      case NodeKind::Heading:
        cr();
        out_ += "<h" + std::to_string(node->level()) + ">";
        inlines(node);
        out_ += "</h" + std::to_string(node->level()) + ">\n";
        break;
      case NodeKind::ThematicBreak:
        cr();
        out_ += "<hr />\n";
        break;
      case NodeKind::FencedCode:
      case NodeKind::IndentedCode: {
        cr();
        out_ += "<pre><code";
        if (node->kind == NodeKind::FencedCode && !node->language().empty()) {
          out_ += " class=\"language-";
          text(node->language());
          out_ += "\"";
        }
        out_ += ">";
        // Code is only HTML-escaped: backslashes and character references in it stay literal. The
        // info string above does go through text().
        escapeHtml(out_, value(node));
        out_ += "</code></pre>\n";
        break;
      }
      case NodeKind::HTMLBlock: {
        cr();
        std::string html = value(node);
        // The closing line is kept apart from lines() and may be null. It is appended before the
        // line ends are converted, so the conversion covers it too.
        if (node->closingLine()) appendSegment(html, *node->closingLine(), source_);
        out_ += unixLineEnds(html);
        // Supplies the final newline when the source block ended without one.
        cr();
        break;
      }
      case NodeKind::BlockQuote:
        cr();
        out_ += "<blockquote>\n";
        blocks(node);
        // Needed when the last child wrote no newline; after a paragraph, or in an empty quote, it
        // adds nothing.
        cr();
        out_ += "</blockquote>\n";
        break;
      case NodeKind::Alert: {
        // As GitHub writes alerts.
        std::string title(alertTitle(node->alertType()));
        std::string name = title;
        // The class name is the title in ASCII lower case: a title "Note" gives the class
        // markdown-alert-note.
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        cr();
        out_ += "<div class=\"markdown-alert markdown-alert-" + name + "\">\n";
        out_ += "<p class=\"markdown-alert-title\">" + title + "</p>\n";
        blocks(node);
        cr();
        out_ += "</div>\n";
        break;
      }
      case NodeKind::FrontMatter:
        cr();
        out_ += "<pre class=\"front-matter-";
        out_ += formatName(node->frontMatterFormat());
        out_ += "\">";
        escapeHtml(out_, value(node));
        out_ += "</pre>\n";
        break;
      case NodeKind::List: {
        cr();
        // Any other marker makes a bullet list. The start number is written only when it is not 1,
        // so a list starting at 0 gets start="0".
        bool ordered = node->marker() == '.' || node->marker() == ')';
        if (!ordered) {
          out_ += "<ul>\n";
        } else if (node->start() != 1) {
          out_ += "<ol start=\"" + std::to_string(node->start()) + "\">\n";
        } else {
          out_ += "<ol>\n";
        }
        blocks(node);
        cr();
        out_ += ordered ? "</ol>\n" : "</ul>\n";
        break;
      }
      case NodeKind::ListItem:
        cr();
        // No newline follows the opening tag here. A paragraph child adds one through cr(),
        // whereas plain text stays on the same line as the tag.
        out_ += "<li>";
        blocks(node);
        out_ += "</li>\n";
        break;
      case NodeKind::Table:
        cr();
        out_ += "<table>\n";
        // The header row opens tbody only if another row follows, and the last body row closes it,
        // so a table with just a header gets no tbody. This relies on a single header row at the
        // front.
        for (const Node* row = node->firstChild; row; row = row->next) {
          if (row->kind == NodeKind::TableHeaderRow) {
            out_ += "<thead>\n";
            tableRow(row, "th");
            out_ += "</thead>\n";
            if (row->next) out_ += "<tbody>\n";
          } else {
            tableRow(row, "td");
            if (!row->next) out_ += "</tbody>\n";
          }
        }
        out_ += "</table>\n";
        break;
      case NodeKind::FootnoteList:
        cr();
        out_ += "<section class=\"footnotes\">\n<ol>\n";
        blocks(node);
        out_ += "</ol>\n</section>\n";
        break;
      case NodeKind::FootnoteDefinition:
        cr();
        out_ += "<li id=\"fn-" + std::to_string(node->number()) + "\">\n";
        // A definition can hold inline nodes directly beside blocks, so each child is dispatched
        // by its kind. The cr() after the loop ends the line that an inline child leaves open.
        for (const Node* child = node->firstChild; child; child = child->next) {
          if (isBlock(child->kind)) {
            block(child);
          } else {
            inlineNode(child);
          }
        }
        cr();
        out_ += "</li>\n";
        break;
      case NodeKind::DefinitionList:
        cr();
        out_ += "<dl>\n";
        blocks(node);
        out_ += "</dl>\n";
        break;
      case NodeKind::DefinitionTerm:
        cr();
        out_ += "<dt>";
        inlines(node);
        out_ += "</dt>\n";
        break;
      case NodeKind::DefinitionDescription:
        cr();
        out_ += "<dd>";
        blocks(node);
        out_ += "</dd>\n";
        break;
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow:
      case NodeKind::TableCell:
        break;  // written by their table
      case NodeKind::Text:
      case NodeKind::LiteralString:
      case NodeKind::CodeSpan:
      case NodeKind::Emphasis:
      case NodeKind::Strikethrough:
      case NodeKind::Link:
      case NodeKind::Autolink:
      case NodeKind::Image:
      case NodeKind::RawHTML:
      case NodeKind::TaskCheckBox:
      case NodeKind::FootnoteReference:
      case NodeKind::FootnoteBackReference:
        inlineNode(node);
        break;
    }
  }

  // cellTag is th or td and is used for both the opening and the closing tag. A cell without
  // alignment gets no align attribute.
  void tableRow(const Node* row, const char* cellTag) {
    out_ += "<tr>\n";
    for (const Node* cell = row->firstChild; cell; cell = cell->next) {
      out_ += "<";
      out_ += cellTag;
      switch (cell->align()) {
        case Alignment::Left:
          out_ += " align=\"left\"";
          break;
        case Alignment::Right:
          out_ += " align=\"right\"";
          break;
        case Alignment::Center:
          out_ += " align=\"center\"";
          break;
        case Alignment::None:
          break;
      }
      out_ += ">";
      inlines(cell);
      out_ += "</";
      out_ += cellTag;
      out_ += ">\n";
    }
    out_ += "</tr>\n";
  }

  void inlines(const Node* parent) {
    for (const Node* child = parent->firstChild; child; child = child->next) inlineNode(child);
  }

  // The alternative text of an image: the plain text of its description.
  void plain(const Node* parent) {
    // The result goes inside a quoted alt attribute, so no tags may be written, only escaped text.
    // Emphasis around a word vanishes and the word stays.
    for (const Node* child = parent->firstChild; child; child = child->next) {
      switch (child->kind) {
        case NodeKind::Text:
          text(value(child));
          // Both kinds of break become a bare newline, since a br element cannot stand in an
          // attribute.
          if (child->softBreak() || child->hardBreak()) out_ += "\n";
          break;
        case NodeKind::CodeSpan:
          codeContent(child);
          break;
        case NodeKind::LiteralString:
          escapeHtml(out_, child->destination());
          break;
        case NodeKind::Autolink:
          escapeHtml(out_, decodeText(value(child)));
          break;
        case NodeKind::Emphasis:
        case NodeKind::Strikethrough:
        case NodeKind::Link:
        case NodeKind::Image:
          // Nested links and images contribute their inner text; their destinations and titles are
          // dropped.
          plain(child);
          break;
        case NodeKind::RawHTML:
        case NodeKind::TaskCheckBox:
        case NodeKind::FootnoteReference:
        case NodeKind::FootnoteBackReference:
        case NodeKind::Document:
        case NodeKind::Paragraph:
        case NodeKind::PlainText:
        case NodeKind::Heading:
        case NodeKind::ThematicBreak:
        case NodeKind::FencedCode:
        case NodeKind::IndentedCode:
        case NodeKind::BlockQuote:
        case NodeKind::List:
        case NodeKind::ListItem:
        case NodeKind::HTMLBlock:
        case NodeKind::Table:
        case NodeKind::TableHeaderRow:
        case NodeKind::TableRow:
        case NodeKind::TableCell:
        case NodeKind::FootnoteList:
        case NodeKind::FootnoteDefinition:
        case NodeKind::DefinitionList:
        case NodeKind::DefinitionTerm:
        case NodeKind::DefinitionDescription:
        case NodeKind::Alert:
        case NodeKind::FrontMatter:
          break;  // no alternative text of their own
      }
    }
  }

  // Joins the children before converting line ends, so a "\r\n" divided between two children still
  // counts as one. Each line end becomes a single space: "a\r\nb" gives "a b".
  void codeContent(const Node* code) {
    std::string content;
    for (const Node* child = code->firstChild; child; child = child->next) {
      content += value(child);
    }
    std::string spaced;
    for (std::size_t i = 0; i < content.size(); ++i) {
      char c = content[i];
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
      spaced += (c == '\n' || c == '\r') ? ' ' : c;
    }
    escapeHtml(out_, spaced);
  }

  void inlineNode(const Node* node) {
    switch (node->kind) {
      case NodeKind::Text:
        // A hard break is tested first and wins if both flags are set.
        text(value(node));
        if (node->hardBreak()) {
          out_ += "<br />\n";
        } else if (node->softBreak()) {
          out_ += "\n";
        }
        break;
      case NodeKind::LiteralString:
        escapeHtml(out_, node->destination());
        break;
      case NodeKind::CodeSpan:
        out_ += "<code>";
        codeContent(node);
        out_ += "</code>";
        break;
      case NodeKind::Emphasis:
        // Level 2 is strong emphasis; other levels are written as em. The closing tag must use the
        // same test.
        out_ += node->level() == 2 ? "<strong>" : "<em>";
        inlines(node);
        out_ += node->level() == 2 ? "</strong>" : "</em>";
        break;
      case NodeKind::Strikethrough:
        out_ += "<del>";
        inlines(node);
        out_ += "</del>";
        break;
      case NodeKind::Link:
        out_ += "<a href=\"";
        // Escapes are resolved before percent-encoding, so the encoder sees the real characters of
        // the destination.
        escapeHref(out_, unescaped(node->destination()));
        out_ += "\"";
        // The test is hasTitle(), not the title's length, so a title that is present but empty
        // still writes the attribute.
        if (node->hasTitle()) {
          out_ += " title=\"";
          text(node->title());
          out_ += "\"";
        }
        out_ += ">";
        inlines(node);
        out_ += "</a>";
        break;
      case NodeKind::Image:
        out_ += "<img src=\"";
        escapeHref(out_, unescaped(node->destination()));
        out_ += "\" alt=\"";
        // The description goes through plain() instead of inlines(), because it lands in an
        // attribute.
        plain(node);
        out_ += "\"";
        if (node->hasTitle()) {
          out_ += " title=\"";
          text(node->title());
          out_ += "\"";
        }
        out_ += " />";
        break;
      // The bracketed form is recognised by the source byte just before the first segment, so the
      // segments must not include the "<". The check on start keeps the index from going below
      // zero.
      case NodeKind::Autolink: {
        // Character references count in autolinks between angle brackets, not in bare ones;
        // backslash escapes count in neither.
        bool angle = !node->lines().empty() && node->lines()[0].start > 0 &&
                     source_[node->lines()[0].start - 1] == '<';
        out_ += "<a href=\"";
        // The prefix goes only into the href; the visible text stays the bare address.
        if (node->email()) out_ += "mailto:";
        escapeHref(out_, angle ? decodeText(node->destination()) : node->destination());
        out_ += "\">";
        escapeHtml(out_, angle ? decodeText(value(node)) : value(node));
        out_ += "</a>";
        break;
      } break;
      case NodeKind::RawHTML:
        out_ += unixLineEnds(value(node));
        break;
      case NodeKind::TaskCheckBox:
        // The trailing space separates the box from the item's text.
        out_ += node->checked() ? "<input type=\"checkbox\" checked=\"\" disabled=\"\" /> "
                                : "<input type=\"checkbox\" disabled=\"\" /> ";
        break;
      case NodeKind::FootnoteReference: {
        // The number names the note and refIndex tells apart several references to it. For note 2
        // and index 1 the link goes to #fn-2 and has the id fnref-2-1, which the back reference
        // uses as its target.
        std::string n = std::to_string(node->number());
        out_ += "<sup class=\"footnote-ref\"><a href=\"#fn-" + n + "\" id=\"fnref-" + n + "-" +
                std::to_string(node->refIndex()) + "\">" + n + "</a></sup>";
        break;
      }
      case NodeKind::FootnoteBackReference:
        out_ += " <a href=\"#fnref-" + std::to_string(node->number()) + "-" +
                std::to_string(node->refIndex()) + "\" class=\"footnote-backref\">\xE2\x86\xA9</a>";
        break;
      case NodeKind::Document:
      case NodeKind::Paragraph:
      case NodeKind::PlainText:
      case NodeKind::Heading:
      case NodeKind::ThematicBreak:
      case NodeKind::FencedCode:
      case NodeKind::IndentedCode:
      case NodeKind::BlockQuote:
      case NodeKind::List:
      case NodeKind::ListItem:
      case NodeKind::HTMLBlock:
      case NodeKind::Table:
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow:
      case NodeKind::TableCell:
      case NodeKind::FootnoteList:
      case NodeKind::FootnoteDefinition:
      case NodeKind::DefinitionList:
      case NodeKind::DefinitionTerm:
      case NodeKind::DefinitionDescription:
      case NodeKind::Alert:
      case NodeKind::FrontMatter:
        // Handled by block(); table rows and cells reaching it this way write nothing.
        block(node);
        break;
    }
  }

  // A view only: the source text must outlive the renderer.
  std::string_view source_;
  std::string out_;
};

// ---- the normaliser ----------------------------------------------------------------------

bool isBlockTag(std::string_view name) {
  // Tags beside which normalizeHtml() drops white space. Names must be listed in lower case,
  // because readTag() lowers them before the comparison.
  static constexpr std::string_view kBlockTags[] = {
      "article", "aside",    "blockquote", "body",   "br",      "button", "canvas",
      "caption", "col",      "colgroup",   "dd",     "div",     "dl",     "dt",
      "embed",   "fieldset", "figcaption", "figure", "footer",  "form",   "h1",
      "h2",      "h3",       "h4",         "h5",     "h6",      "header", "hgroup",
      "hr",      "iframe",   "li",         "map",    "object",  "ol",     "output",
      "p",       "pre",      "progress",   "script", "section", "style",  "table",
      "tbody",   "td",       "textarea",   "tfoot",  "th",      "thead",  "tr",
      "ul",      "video"};
  return std::find(std::begin(kBlockTags), std::end(kBlockTags), name) != std::end(kBlockTags);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// One piece of the HTML being normalised. Comments and declarations have tag set but an empty
// name, so they match neither the block list nor "pre".
struct Token {
  bool tag = false;
  bool closing = false;
  std::string name;  // tags
  std::string text;  // canonical text of the token
};

// A start or end tag at `pos`, written canonically into `token`; returns its end or 0.
std::size_t readTag(std::string_view html, std::size_t pos, Token& token) {
  // pos must be at a "<". On a return of 0 the token may be partly filled, and the caller discards
  // it.
  std::size_t i = pos + 1;
  bool closing = i < html.size() && html[i] == '/';
  if (closing) ++i;
  std::size_t nameStart = i;
  while (i < html.size() && (isAlnum(html[i]) || html[i] == '-')) ++i;
  // A "<" without a name after it, as in "a < b", is no tag; the caller then treats it as text.
  if (i == nameStart) return 0;
  token.tag = true;
  token.closing = closing;
  token.name = lower(html.substr(nameStart, i - nameStart));
  std::vector<std::string> attributes;
  while (i < html.size()) {
    while (i < html.size() && std::string_view(" \t\n\r").find(html[i]) != std::string_view::npos) {
      ++i;
    }
    if (i >= html.size()) return 0;
    if (html[i] == '>') {
      ++i;
      break;
    }
    // The slash is not kept, so a br written with or without it comes out the same.
    if (html[i] == '/' && i + 1 < html.size() && html[i + 1] == '>') {
      i += 2;
      break;
    }
    std::size_t attrStart = i;
    while (i < html.size() &&
           std::string_view(" \t\n\r=>/").find(html[i]) == std::string_view::npos) {
      ++i;
    }
    // A stray "/" or "=" where a name should start means this is not a tag. The return also keeps
    // the loop from standing still.
    if (i == attrStart) return 0;
    std::string attribute = lower(html.substr(attrStart, i - attrStart));
    if (i < html.size() && html[i] == '=') {
      ++i;
      std::string raw;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        char quote = html[i];
        std::size_t close = html.find(quote, i + 1);
        // An unclosed quote rejects the whole tag.
        if (close == std::string_view::npos) return 0;
        raw = html.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        std::size_t valueStart = i;
        // An unquoted value may contain "/", so href=x/ keeps the slash in its value.
        while (i < html.size() &&
               std::string_view(" \t\n\r>").find(html[i]) == std::string_view::npos) {
          ++i;
        }
        raw = html.substr(valueStart, i - valueStart);
      }
      std::string value;
      // Decoding and escaping again makes different spellings equal: title='a&#34;b' becomes
      // title="a&quot;b". An attribute without "=" stays a bare name and differs from one with an
      // empty value.
      escapeHtml(value, decodeText(raw));
      attribute += "=\"" + value + "\"";
    }
    attributes.push_back(attribute);
  }
  // Sorting makes the order in which attributes were written irrelevant.
  std::sort(attributes.begin(), attributes.end());
  token.text = closing ? "</" : "<";
  token.text += token.name;
  for (const std::string& a : attributes) token.text += " " + a;
  token.text += ">";
  return i;
}

}  // namespace

std::string referenceHtml(const Node* root, std::string_view source) {
  return Renderer(source).run(root);
}

// Works in two passes, because trimming a text needs to know the tags on both sides of it.
std::string normalizeHtml(std::string_view html) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      Token tag;
      std::size_t end = readTag(html, i, tag);
      if (end != 0) {
        tokens.push_back(tag);
        i = end;
        continue;
      }
      // Comments, declarations and anything else stay as written.
      std::size_t close = html.find('>', i);
      // Such a piece runs through the next ">", or to the end of the input if there is none.
      if (html.substr(i, 2) == "<!" || html.substr(i, 2) == "<?") {
        std::size_t stop = close == std::string_view::npos ? html.size() : close + 1;
        Token other;
        other.tag = true;
        other.text = html.substr(i, stop - i);
        tokens.push_back(other);
        i = stop;
        continue;
      }
    }
    // Searching from i + 1 takes a "<" that starts no tag as text; searching from i would find it
    // again and never advance.
    std::size_t next = html.find('<', i + 1);
    if (next == std::string_view::npos) next = html.size();
    Token text;
    std::string decoded = decodeText(html.substr(i, next - i));
    escapeHtml(text.text, decoded);
    // Merging keeps two text tokens from standing side by side, so white space collapses across a
    // literal "<" and the neighbours of a text are tags.
    if (!tokens.empty() && !tokens.back().tag) {
      tokens.back().text += text.text;
    } else {
      tokens.push_back(text);
    }
    i = next;
  }
  std::string out;
  int inPre = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.tag) {
      // Counts the depth of open pre elements; text inside them is copied with its white space
      // intact.
      if (token.name == "pre") inPre += token.closing ? -1 : 1;
      out += token.text;
      continue;
    }
    if (inPre > 0) {
      out += token.text;
      continue;
    }
    std::string collapsed;
    // Remembers a run of white space and writes one space before the next character, so "a \n b"
    // becomes "a b".
    bool space = false;
    for (char c : token.text) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        space = true;
        continue;
      }
      if (space) collapsed += ' ';
      space = false;
      collapsed += c;
    }
    if (space) collapsed += ' ';
    // Inline tags do not count here, so a space next to an em element survives.
    bool afterBlock = k > 0 && tokens[k - 1].tag && isBlockTag(tokens[k - 1].name);
    bool beforeBlock = k + 1 < tokens.size() && tokens[k + 1].tag && isBlockTag(tokens[k + 1].name);
    // A newline between two paragraphs collapses to one space and is removed here; the test for
    // empty text below then keeps back() off an empty string. The start and end of the input are
    // trimmed like the edge of a block.
    if ((afterBlock || k == 0) && !collapsed.empty() && collapsed.front() == ' ') {
      collapsed.erase(0, 1);
    }
    if ((beforeBlock || k + 1 == tokens.size()) && !collapsed.empty() && collapsed.back() == ' ') {
      collapsed.pop_back();
    }
    out += collapsed;
  }
  return out;
}

}  // namespace pyx::md::test
