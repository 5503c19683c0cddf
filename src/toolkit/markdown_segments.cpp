/*
 * Turns Markdown into the segments a RichText shows. The source is parsed with the extensions off,
 * then Converter walks the tree: block() handles block nodes and sends their inline content
 * through paragraph() to inlineNode(), which appends text, link and image segments. Quotes leave
 * no segment of their own and only change the text style, while each list item gets its own
 * segment list. Nodes refer to ranges of the source, so the text must stay alive until the
 * conversion ends.
 */
#include "toolkit/markdown_segments.h"

#include "markdown/node.h"
#include "markdown/unescape.h"

namespace pyx::toolkit {

namespace {

using md::Node;
using md::NodeKind;

class Converter {
 public:
  explicit Converter(std::string_view source) : source_(source) {}

  void blocks(const Node* parent, Segments& out) {
    for (const Node* child = parent->firstChild; child; child = child->next) block(child, out);
  }

 private:
  // Joins the source ranges of a node as they are written; escapes and character references are
  // still in the result, and callers resolve them where the node kind allows it.
  std::string value(const Node* node) const {
    std::string v;
    for (const md::Segment& s : node->lines()) md::appendSegment(v, s, source_);
    return v;
  }

  // The style of body text in the current block context.
  TextStyle bodyStyle() const {
    // The depth is only compared with zero, so a quote inside a quote looks the same as a single
    // one.
    return quoteDepth_ > 0 ? TextStyle::quote() : TextStyle::inlineText();
  }

  void block(const Node* node, Segments& out) {
    // There is no default case, so a compiler with switch warnings points here when a node kind is
    // added.
    switch (node->kind) {
      case NodeKind::Document:
        blocks(node, out);
        break;
      case NodeKind::Paragraph:
      case NodeKind::PlainText:
        paragraph(node, bodyStyle(), out);
        break;
      case NodeKind::Heading: {
        TextStyle style = node->level() == 1   ? TextStyle::heading()
                          : node->level() == 2 ? TextStyle::subHeading()
                                               : TextStyle::strong();
        // The pieces of a heading must stay on one line whatever the preset says; paragraph() then
        // ends the line at the last piece.
        style.isInline = true;
        paragraph(node, style, out);
        break;
      }
      case NodeKind::ThematicBreak:
        out.push_back(std::make_unique<SeparatorSegment>());
        break;
      case NodeKind::FencedCode:
      case NodeKind::IndentedCode:
      case NodeKind::FrontMatter: {  // not parsed here; its lines as code
        std::string code = value(node);
        // Removes one line ending, "\n" before "\r", so "a\r\n" becomes "a". Further blank lines
        // are part of the code and stay: "a\n\n" becomes "a\n".
        if (!code.empty() && code.back() == '\n') code.pop_back();
        if (!code.empty() && code.back() == '\r') code.pop_back();
        out.push_back(std::make_unique<TextSegment>(std::move(code), TextStyle::codeBlock()));
        break;
      }
      case NodeKind::BlockQuote:
      case NodeKind::Alert:  // not parsed here; as the quote it is written as
        // A counter rather than a flag, because after an inner quote ends, the rest of the outer
        // one still needs the quote style.
        ++quoteDepth_;
        blocks(node, out);
        --quoteDepth_;
        break;
      case NodeKind::List: {
        auto list = std::make_unique<ListSegment>();
        // The marker tells the kinds apart: "1." and "1)" are ordered, other markers are bullets.
        list->ordered = node->marker() == '.' || node->marker() == ')';
        list->start = node->start();
        for (const Node* item = node->firstChild; item; item = item->next) {
          // Blocks inside the item, nested lists included, go to this list and not to `out`.
          Segments content;
          blocks(item, content);
          list->items.push_back(std::move(content));
        }
        out.push_back(std::move(list));
        break;
      }
      case NodeKind::ListItem:
      case NodeKind::DefinitionList:
      case NodeKind::DefinitionDescription:
      case NodeKind::FootnoteList:
      case NodeKind::FootnoteDefinition:
        blocks(node, out);
        break;
      case NodeKind::DefinitionTerm:
        paragraph(node, bodyStyle(), out);
        break;
      case NodeKind::HTMLBlock:
      case NodeKind::Table:
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow:
      case NodeKind::TableCell:
        break;  // raw HTML is dropped; tables are not CommonMark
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
        inlineNode(node, bodyStyle(), out);
        break;
    }
  }

  // The inline content of a block, ended by a segment that is not inline.
  void paragraph(const Node* node, const TextStyle& style, Segments& out) {
    std::size_t first = out.size();
    // Keeps appendText() from joining this block's text to a segment of an earlier block, even
    // where the styles are equal. It is an index into the `out` being filled, so it is set afresh
    // for each paragraph.
    paragraphStart_ = first;
    for (const Node* child = node->firstChild; child; child = child->next) {
      inlineNode(child, style, out);
    }
    // Without this return, out.back() would be a segment of an earlier block, or `out` could be
    // empty.
    if (out.size() == first) return;  // nothing visible (only raw HTML)
    // Only the last piece ends the line: "a *b*" gives an inline "a " and then a "b" that is not
    // inline.
    if (auto* text = out.back()->as<TextSegment>()) {
      text->style.isInline = false;
    } else if (out.back()->as<HyperlinkSegment>()) {  // images end their line anyway
      // After a link the line is ended by an extra text segment, so the link's own style is left
      // alone.
      TextStyle closing = style;
      closing.isInline = false;
      out.push_back(std::make_unique<TextSegment>("", closing));
    }
  }

  // Joins text to the previous segment when the style is the same, so the source lines "one" and
  // "two" of a paragraph become a single "one two". Empty text adds nothing, which lets
  // paragraph() see that a block has no visible content.
  void appendText(std::string text, const TextStyle& style, Segments& out) {
    if (text.empty()) return;
    if (out.size() > paragraphStart_) {
      if (auto* last = out.back()->as<TextSegment>(); last && last->style == style) {
        last->text += text;
        return;
      }
    }
    out.push_back(std::make_unique<TextSegment>(std::move(text), style));
  }

  // Code is taken as written, without unescaping, since backslashes are literal in a code span.
  // Only line endings change, each into one space.
  std::string codeText(const Node* code) const {
    std::string content;
    for (const Node* child = code->firstChild; child; child = child->next) {
      for (const md::Segment& s : child->lines()) md::appendSegment(content, s, source_);
    }
    std::string out;
    out.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
      char c = content[i];
      // Skips the "\r" of a "\r\n" pair so that the pair gives one space, not two; "a\r\nb"
      // becomes "a b".
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
      out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
  }

  // Tells an autolink written in angle brackets from a bare one by the source character just
  // before its text. The check on start keeps the index from going below zero.
  static bool angleAutolink(const Node* node, std::string_view source) {
    return !node->lines().empty() && node->lines()[0].start > 0 &&
           source[node->lines()[0].start - 1] == '<';
  }

  std::string autolinkText(const Node* node) const {
    std::string text;
    std::string raw = value(node);
    // Between angle brackets, character references count but backslashes are literal, so "&amp;"
    // becomes "&" while a backslash stays. A bare link is taken as written.
    if (angleAutolink(node, source_)) {
      md::appendReferencesResolved(text, raw);
    } else {
      text = raw;
    }
    return text;
  }

  // What a reader sees of inline nodes, as one string (link texts, image descriptions).
  void plainText(const Node* parent, std::string& out) const {
    // Recurses through styled nodes and drops their style. An image inside a link adds its
    // description, so a link around an image described as "logo" gets the text "logo".
    for (const Node* child = parent->firstChild; child; child = child->next) {
      switch (child->kind) {
        case NodeKind::Text:
          md::appendUnescaped(out, value(child));
          // Both kinds of break become a space here, while inlineNode() turns a hard break into a
          // newline.
          if (child->softBreak() || child->hardBreak()) out += ' ';
          break;
        case NodeKind::LiteralString:
          out += child->destination();
          break;
        case NodeKind::CodeSpan:
          out += codeText(child);
          break;
        case NodeKind::Autolink:
          out += autolinkText(child);
          break;
        case NodeKind::Emphasis:
        case NodeKind::Strikethrough:
        case NodeKind::Link:
        case NodeKind::Image:
          plainText(child, out);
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
          break;  // no visible text of their own inside a link or an image
      }
    }
  }

  void inlineNode(const Node* node, const TextStyle& style, Segments& out) {
    switch (node->kind) {
      case NodeKind::Text: {
        std::string text;
        // The break is added after unescaping, so it is never read as part of an escape in the
        // text.
        md::appendUnescaped(text, value(node));
        if (node->hardBreak()) {
          text += '\n';
        } else if (node->softBreak()) {
          text += ' ';
        }
        appendText(std::move(text), style, out);
        break;
      }
      case NodeKind::LiteralString:
        appendText(std::string(node->destination()), style, out);
        break;
      case NodeKind::CodeSpan: {
        // Starts from the surrounding style, so code in bold text stays bold. The monospace flag
        // makes the style differ, and appendText() begins a new segment.
        TextStyle code = style;
        code.monospace = true;
        appendText(codeText(node), code, out);
        break;
      }
      case NodeKind::Emphasis: {
        // Works on a copy, so nested emphasis adds up and ends with its node: level 2 sets bold,
        // level 1 italic, and one inside the other gives both.
        TextStyle inner = style;
        (node->level() >= 2 ? inner.bold : inner.italic) = true;
        for (const Node* c = node->firstChild; c; c = c->next) inlineNode(c, inner, out);
        break;
      }
      case NodeKind::Strikethrough:
        // The content is kept but gets no style of its own.
        for (const Node* c = node->firstChild; c; c = c->next) inlineNode(c, style, out);
        break;
      case NodeKind::Link: {
        auto link = std::make_unique<HyperlinkSegment>();
        plainText(node, link->text);
        md::appendUnescaped(link->url, node->destination());
        // Only these three are copied, so a link in a heading takes its size while the rest of the
        // link's own style stays.
        link->style.bold = style.bold;
        link->style.italic = style.italic;
        link->style.sizeName = style.sizeName;
        out.push_back(std::move(link));
        break;
      }
      case NodeKind::Autolink: {
        auto link = std::make_unique<HyperlinkSegment>();
        link->text = autolinkText(node);
        // Must come first, because both branches below append the destination to it.
        if (node->email()) link->url = "mailto:";
        // The same test as in autolinkText(), so the shown text and the address are resolved
        // alike.
        if (angleAutolink(node, source_)) {
          md::appendReferencesResolved(link->url, node->destination());
        } else {
          link->url += node->destination();
        }
        link->style.bold = style.bold;
        link->style.italic = style.italic;
        link->style.sizeName = style.sizeName;
        out.push_back(std::move(link));
        break;
      }
      case NodeKind::Image: {
        auto image = std::make_unique<ImageSegment>();
        md::appendUnescaped(image->source, node->destination());
        md::appendUnescaped(image->title, node->title());
        plainText(node, image->alternative);
        out.push_back(std::move(image));
        break;
      }
      // These leave no segment, but text between raw tags does: "a <b>c</b>" shows as "a c".
      case NodeKind::RawHTML:
      case NodeKind::TaskCheckBox:
      case NodeKind::FootnoteReference:
      case NodeKind::FootnoteBackReference:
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
        // The kinds sent back to block() are ones it handles itself, so the two methods do not
        // pass a node back and forth endlessly.
        block(node, out);
        break;
    }
  }

  std::string_view source_;
  int quoteDepth_ = 0;
  std::size_t paragraphStart_ = 0;
};

}  // namespace

Segments markdownSegments(std::string_view markdown) {
  // The parser and the Converter must get the same string, as node positions are used as indices
  // into it.
  md::Tree tree = md::parse(markdown, md::Extensions::none());
  Segments out;
  Converter(markdown).blocks(tree.root(), out);
  return out;
}

std::unique_ptr<RichText> richTextFromMarkdown(std::string_view markdown) {
  return std::make_unique<RichText>(markdownSegments(markdown));
}

}  // namespace pyx::toolkit
