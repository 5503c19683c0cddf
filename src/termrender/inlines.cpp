// Inline content to spans: text with its escapes and references resolved and its control
// characters made visible, in the look of the elements around it.
#include <algorithm>
#include <cctype>

#include "markdown/unescape.h"
#include "termrender/context.h"
#include "termtext/visible.h"

namespace pyx::termrender {

namespace {

// The slot is found by exact match, so a format that spells it with other spacing counts as having
// none.
constexpr std::string_view kFormatSlot = "{{.text}}";

// The span that text in `look` goes into: the last one when it has the same look and link.
std::string& spanText(std::vector<Span>& spans, const TextStyle& look, bool keepSpaces = false,
                      std::uint32_t link = 0) {
  // A change of keepSpaces or a picture in the last span also forces a new span, so text that
  // follows a picture is never merged into the picture's span.
  if (spans.empty() || !(spans.back().style == look) || spans.back().keepSpaces != keepSpaces ||
      spans.back().link != link || spans.back().picture.rows > 0) {
    spans.push_back({look, std::string(), keepSpaces, link});
  }
  // The reference points into the vector, so it holds only until the next span is pushed.
  return spans.back().text;
}

// Everything shown goes through appendVisible here. With `resolve` set, escapes and references are
// decoded first, so a control character written as a numeric reference is made visible too, which
// the opposite order would miss.
void appendShown(std::vector<Span>& spans, const TextStyle& look, std::string_view raw,
                 bool resolve, bool keepSpaces = false, std::uint32_t link = 0) {
  // Returning before spanText keeps an empty prefix, suffix or alt text from starting a span of
  // its own.
  if (raw.empty()) return;
  std::string& text = spanText(spans, look, keepSpaces, link);
  // Without a backslash or an ampersand there is nothing to decode, so the extra copy is skipped.
  if (!resolve || raw.find_first_of("\\&") == std::string_view::npos) {
    termtext::appendVisible(text, raw);
    return;
  }
  std::string decoded;
  md::appendUnescaped(decoded, raw);
  termtext::appendVisible(text, decoded);
}

// A format's text with its slot filled in.
std::string applyFormat(std::string_view format, std::string_view text) {
  // An empty format passes the text through. Otherwise only the first slot is filled:
  // "[{{.text}}]" with "x" gives "[x]", and a format without a slot is returned as it stands,
  // without the text.
  if (format.empty()) return std::string(text);
  std::string result(format);
  if (const std::size_t slot = result.find(kFormatSlot); slot != std::string::npos) {
    result.replace(slot, kFormatSlot.size(), text);
  }
  return result;
}

// Stops at the first character a scheme cannot hold: "mailto:x" has a scheme, while "a/b:c" has
// none because the slash comes before the colon.
bool hasScheme(std::string_view target) {
  // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
  if (target.empty() || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (std::size_t i = 1; i < target.size(); ++i) {
    const auto c = static_cast<unsigned char>(target[i]);
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// "<br>", "<br/>" or "<br />" in any case: a line break written as HTML, common in table cells.
bool isLineBreakTag(std::string_view tag) {
  if (tag.size() < 4 || tag.front() != '<' || tag.back() != '>') return false;
  tag = tag.substr(1, tag.size() - 2);
  // The slash has to go before the spaces: "<BR />" is cut to "BR /", then "BR ", then "BR". A
  // space after the slash would hide it, and the tag would not match.
  if (tag.ends_with('/')) tag.remove_suffix(1);
  while (tag.ends_with(' ')) tag.remove_suffix(1);
  return tag.size() == 2 && std::tolower(static_cast<unsigned char>(tag[0])) == 'b' &&
         std::tolower(static_cast<unsigned char>(tag[1])) == 'r';
}

// The raw text of inline children (code spans keep escapes and references as written).
void appendRaw(std::string& out, const md::Node* node, std::string_view source) {
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (entering) {
      for (const md::Segment& segment : n->lines()) md::appendSegment(out, segment, source);
      if (n->softBreak() || n->hardBreak()) out += ' ';
    }
    return true;
  });
}

// Everything in `spans` from position (index, offset) on, as plain text.
std::string textSince(const std::vector<Span>& spans, std::size_t index, std::size_t offset) {
  std::string text;
  // `offset` applies to the span at `index` alone; later spans count in full. It stays within that
  // span because collectInlines only ever appends to a span's text.
  for (std::size_t i = index; i < spans.size(); ++i) {
    text += std::string_view(spans[i].text).substr(i == index ? offset : 0);
  }
  return text;
}

}  // namespace

// Walks the tree without recursion, however deeply images nest.
std::string plainText(const md::Node* node, std::string_view source) {
  // Gathers all the text first and cleans it in one go at the end. Node kinds other than the three
  // handled here add nothing of their own, so emphasis inside alt text leaves just its words.
  std::string raw;
  md::walk(node, [&](const md::Node* node, bool entering) {
    if (!entering) return true;
    if (node->kind == md::NodeKind::Text) {
      for (const md::Segment& segment : node->lines()) {
        md::appendUnescaped(raw, source.substr(segment.start, segment.stop - segment.start));
      }
      if (node->softBreak() || node->hardBreak()) raw += ' ';
    } else if (node->kind == md::NodeKind::CodeSpan) {
      // appendRaw has taken the whole code span, so returning false keeps the walk from adding its
      // text again with the escapes resolved.
      appendRaw(raw, node, source);
      return false;
    } else if (node->kind == md::NodeKind::LiteralString) {
      raw += node->destination();
    }
    return true;
  });
  // Comes after decoding, so a line feed that came from a reference is flattened as well and the
  // result stays on one line.
  std::replace(raw.begin(), raw.end(), '\n', ' ');
  std::erase(raw, '\r');
  std::string text;
  termtext::appendVisible(text, raw);
  return text;
}

// An empty target is not relative. "guide.md" is; "/guide.md", "#top", "?q" and anything with a
// scheme are not. hyperlinkURI relies on this too, to refuse paths it cannot place.
bool isRelativeTarget(std::string_view target) {
  if (target.empty() || hasScheme(target)) return false;
  const char first = target[0];
  return first != '/' && first != '#' && first != '?';
}

// Unescapes before testing, so the test sees the real characters. With base "docs", "./a.md"
// becomes "docs/a.md", but "../a.md" becomes "docs/../a.md", as parent steps are not folded.
// Without a base the target keeps its "./".
std::string shownTarget(std::string_view rawTarget, std::string_view base) {
  std::string target = md::unescaped(rawTarget);
  if (base.empty() || !isRelativeTarget(target)) return target;
  std::string_view relative = target;
  while (relative.starts_with("./")) relative.remove_prefix(2);
  std::string joined(base);
  if (!joined.ends_with('/')) joined += '/';
  joined += relative;
  return joined;
}

// Appends the inline content below `parent` to `spans`, which may already hold text. One visitor
// serves every child: entering an emphasis, strikethrough or link pushes a look derived from the
// current one, and leaving pops it, so pushes and pops must stay paired. Text takes the look on
// top of the stack and the current link number; spanText then decides whether it continues the
// last span.
void collectInlines(const md::Node* parent, const TextStyle& outer, Context& context,
                    std::vector<Span>& spans) {
  const Style& style = context.style;
  std::vector<TextStyle> looks{outer};
  struct LinkStart {
    std::size_t span, offset;
    std::uint32_t outer;  // the link around it, put back when it ends
  };
  std::vector<LinkStart> links;
  // Zero means that the text is in no link.
  std::uint32_t link = 0;  // the link the text belongs to

  auto visit = [&](const md::Node* node, bool entering) -> bool {
    // This refers into `looks`, so it must not be used after a push or pop in the same visit.
    const TextStyle& look = looks.back();
    switch (node->kind) {
      case md::NodeKind::Text:
        if (!entering) return true;
        for (const md::Segment& segment : node->lines()) {
          std::string_view raw = context.source.substr(segment.start, segment.stop - segment.start);
          // In a file with CRLF line ends the carriage return sits before the break; left in, it
          // would be shown as a control character.
          if ((node->softBreak() || node->hardBreak()) && raw.ends_with('\r')) raw.remove_suffix(1);
          // appendShown below is given the same look, spaces and link, so it finds this same span
          // and `text` stays valid.
          std::string& text = spanText(spans, look, false, link);
          if (spans.back().source == kNoSource) {
            // Where the span's text would start had it all come from here.
            const std::size_t start = segment.start;
            // If the span already holds 2 bytes and the segment starts at 10, the source becomes
            // 8. The min stops the subtraction at 0 when the span holds more bytes than precede
            // the segment.
            spans.back().source = start - std::min(start, text.size());
          }
          if (segment.padding > 0) text.append(segment.padding, ' ');
          appendShown(spans, look, raw, true, false, link);
        }
        if (node->hardBreak()) {
          // Added directly, past appendVisible, so that it stays a real line end in the span.
          spanText(spans, look, false, link) += '\n';
        } else if (node->softBreak()) {
          spanText(spans, look, false, link) += ' ';
        }
        return true;
      case md::NodeKind::LiteralString:
        if (entering) appendShown(spans, look, node->destination(), false, false, link);
        return true;
      case md::NodeKind::CodeSpan: {
        if (!entering) return true;
        const TextStyle code = context.look(look, Element::CodeSpan);
        const ElementStyle& element = style[Element::CodeSpan];
        std::string raw;
        appendRaw(raw, node, context.source);
        std::replace(raw.begin(), raw.end(), '\n', ' ');
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Prefix and suffix keep their spaces and the code does not, so the three parts land in
        // separate spans even though they share a look.
        appendShown(spans, code, element.prefix, false, true, link);
        appendShown(spans, code, applyFormat(element.format, raw), false, false, link);
        appendShown(spans, code, element.suffix, false, true, link);
        return false;
      }
      case md::NodeKind::Emphasis:
        if (entering) {
          looks.push_back(
              context.look(look, node->level() >= 2 ? Element::Strong : Element::Emphasis));
        } else {
          looks.pop_back();
        }
        return true;
      case md::NodeKind::Strikethrough:
        if (entering) {
          looks.push_back(context.look(look, Element::Strikethrough));
        } else {
          looks.pop_back();
        }
        return true;
      case md::NodeKind::Link:
        if (entering) {
          looks.push_back(context.look(look, Element::LinkText));
          // Marks the end of what is written so far. If the last span is number 0 and holds "see
          // ", the mark is (0, 4), and textSince later finds the link's text whether it continued
          // that span or began another.
          links.push_back({spans.size() == 0 ? 0 : spans.size() - 1,
                           spans.empty() ? 0 : spans.back().text.size(), link});
          link = context.addLink(shownTarget(node->destination(), context.base));
          return true;
        } else {
          // Popped first, so that the separating space and the target are styled from the look
          // around the link, not from the link text's.
          looks.pop_back();
          const LinkStart start = links.back();
          links.pop_back();
          const std::string target = context.targetsAsWritten
                                         ? md::unescaped(node->destination())
                                         : shownTarget(node->destination(), context.base);
          const std::string text = textSince(spans, start.span, start.offset);
          // The target is left out when the text already says it, with or without "mailto:". With
          // base "docs", the text "a.md" differs from "docs/a.md", so both are shown unless
          // targets are kept as written.
          if (!target.empty() && target != text && target != "mailto:" + text) {
            const TextStyle& around = looks.back();
            if (!text.empty()) appendShown(spans, around, " ", false, false, link);
            appendShown(spans, context.look(around, Element::Link), target, false, false, link);
          }
          // Put back only after the target is appended, so the target belongs to the link as well.
          link = start.outer;
          return true;
        }
      case md::NodeKind::Autolink:
        if (entering) {
          const std::string_view address = node->destination();
          // Inside another link the address joins that link. Alone it gets its own, where an email
          // address gains "mailto:" although the text shows it without.
          const std::uint32_t own =
              link != 0 ? link
                        : context.addLink(node->email() ? "mailto:" + std::string(address)
                                                        : std::string(address));
          appendShown(spans, context.look(look, Element::Link), address, false, false, own);
        }
        return false;
      case md::NodeKind::Image: {
        if (!entering) return true;
        const std::string alt = plainText(node, context.source);
        const std::string resolved = shownTarget(node->destination(), context.base);
        // Inside a link the picture is part of it; alone it is a link to itself.
        const std::uint32_t own = link != 0 || resolved.empty() ? link : context.addLink(resolved);
        // Looked up by the destination as written, not by the resolved one.
        if (const std::optional<PictureCells> cells = context.picture(node->destination())) {
          // The picture on lines of its own, its alt text (or, without one, its address) under it.
          spans.push_back({look, std::string(), false, link, kNoSource, *cells});
          appendShown(spans, context.look(look, Element::ImageText),
                      alt.empty() ? md::unescaped(node->destination()) : alt, false, false, own);
          spanText(spans, look, false, link) += '\n';
          return false;
        }
        appendShown(spans, context.look(look, Element::ImageText),
                    applyFormat(style[Element::ImageText].format, alt), false, false, link);
        const std::string target =
            context.targetsAsWritten ? md::unescaped(node->destination()) : resolved;
        // An image without a target shows just its alt text. Otherwise the target carries `own`,
        // so it is linked even when the image stands outside any link.
        if (!target.empty()) {
          appendShown(spans, look, " ", false, false, link);
          appendShown(spans, context.look(look, Element::Image), target, false, false, own);
        }
        return false;
      }
      case md::NodeKind::RawHTML:
        if (entering) {
          std::string raw;
          for (const md::Segment& segment : node->lines()) {
            md::appendSegment(raw, segment, context.source);
          }
          // A tag may run over several lines; with the line ends turned into spaces, a "<br" and
          // "/>" on two lines still count as a line break.
          std::replace(raw.begin(), raw.end(), '\n', ' ');
          std::erase(raw, '\r');
          if (isLineBreakTag(raw)) {
            spanText(spans, look, false, link) += '\n';
          } else {
            appendShown(spans, look, raw, false, false, link);
          }
        }
        return false;
      case md::NodeKind::TaskCheckBox:
        // The box that the context names as shown is skipped, so it does not appear twice.
        if (entering && node != context.shownTaskBox) {
          const ElementStyle& task = style[Element::Task];
          appendShown(spans, look, node->checked() ? task.ticked : task.unticked, false, true,
                      link);
        }
        return false;
      case md::NodeKind::FootnoteReference:
        if (entering) {
          std::string mark(1, '[');
          mark += std::to_string(node->number());
          mark += ']';
          appendShown(spans, look, mark, false, false, link);
        }
        return false;
      case md::NodeKind::FootnoteBackReference:
        return false;
      // These kinds write nothing themselves, but the walk goes on into their children. They are
      // listed without a default, so a compiler that checks switches over enums can report a newly
      // added kind.
      case md::NodeKind::Document:
      case md::NodeKind::Paragraph:
      case md::NodeKind::PlainText:
      case md::NodeKind::Heading:
      case md::NodeKind::ThematicBreak:
      case md::NodeKind::FencedCode:
      case md::NodeKind::IndentedCode:
      case md::NodeKind::BlockQuote:
      case md::NodeKind::List:
      case md::NodeKind::ListItem:
      case md::NodeKind::HTMLBlock:
      case md::NodeKind::Table:
      case md::NodeKind::TableHeaderRow:
      case md::NodeKind::TableRow:
      case md::NodeKind::TableCell:
      case md::NodeKind::FootnoteList:
      case md::NodeKind::FootnoteDefinition:
      case md::NodeKind::DefinitionList:
      case md::NodeKind::DefinitionTerm:
      case md::NodeKind::DefinitionDescription:
      case md::NodeKind::Alert:
      case md::NodeKind::FrontMatter:
        return true;
    }
    return true;
  };
  // Starts at the children, so `parent` itself is never visited and its own look has to come in
  // through `outer`.
  for (const md::Node* child = parent->firstChild; child; child = child->next) {
    md::walk(child, visit);
  }
}

}  // namespace pyx::termrender
