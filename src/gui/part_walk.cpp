/*
 * Turns the syntax tree under one part into calls on a PartSink: open and close around containers,
 * text for each finished text block, literal for code, HTML blocks and rules. walkPart drives a
 * Walker, which collects inline nodes in one InlineBuilder from entering a text block until
 * leaving it. PieceLeads works on the receiving side: it must see the same open and close calls in
 * order and is then asked once per piece for the separator and the list or footnote marker.
 */
#include "gui/part_walk.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "doc/front_matter.h"
#include "doc/text.h"
#include "gui/alert_look.h"
#include "markdown/unescape.h"
#include "sys/path.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;
using md::Node;
using md::NodeKind;

// Raw HTML's lines each end with a line feed; the last one ends the block, not a line of its
// own. (Code keeps it: a highlighted panel ends with a blank line.)
std::string withoutLastLineEnd(std::string text) {
  // The line feed goes first, so that "x\r\n" loses both bytes; only one line end is taken, and
  // "x\n\n" keeps its first.
  if (text.ends_with('\n')) text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

constexpr std::string_view kBackLink = "\xE2\x86\xA9";  // ↩

std::string valueOf(const Node* node, std::string_view source) {
  std::string v;
  for (const md::Segment& s : node->lines()) md::appendSegment(v, s, source);
  return v;
}

// A code span's text: its content with line ends as spaces.
std::string codeText(const Node* code, std::string_view source) {
  std::string content;
  for (const Node* child = code->firstChild; child; child = child->next) {
    for (const md::Segment& s : child->lines()) md::appendSegment(content, s, source);
  }
  std::string out;
  out.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    // A carriage return before a line feed is skipped and the line feed gives the space, so
    // "a\r\nb" becomes "a b" with one space, not two.
    if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

// The node's lines begin after the bracket, so the byte just before them tells the two forms
// apart. An address at the very start of the source has no such byte, hence the test for a start
// above zero.
bool inAngleBrackets(const Node* autolink, std::string_view source) {
  auto lines = autolink->lines();
  return !lines.empty() && lines.front().start > 0 && lines.front().start <= source.size() &&
         source[lines.front().start - 1] == '<';
}

std::string autolinkText(const Node* node, std::string_view source) {
  std::string raw = valueOf(node, source);
  // Between angle brackets character references are resolved; a bare address is shown as it stands
  // in the source.
  return inAngleBrackets(node, source) ? md::referencesResolved(raw) : raw;
}

// What a reader sees of a picture's description.
std::string altText(const Node* image, std::string_view source) {
  std::string out;
  md::walk(image, [&](const Node* n, bool entering) {
    // The picture node itself must be let through, or the walk would not reach its description.
    // Emphasis and links inside fall to the default case and so add only the text below them.
    if (!entering || n == image) return true;
    switch (n->kind) {
      case NodeKind::Text:
        md::appendUnescaped(out, valueOf(n, source));
        if (n->softBreak() || n->hardBreak()) out += ' ';
        return false;
      case NodeKind::LiteralString:
        out += n->destination();
        return false;
      case NodeKind::CodeSpan:
        out += codeText(n, source);
        return false;
      case NodeKind::Autolink:
        out += autolinkText(n, source);
        return false;
      default:
        return true;
    }
  });
  return std::string(doc::trimSpace(out));
}

// A destination that names no file beside the document: it has a scheme ("https:", "data:").
bool hasScheme(std::string_view target) {
  // Each character before the first colon must fit a scheme: "data:x" passes, while "img/a:b.png"
  // fails at the slash and stays a file path. A digit is accepted only after the first character.
  std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;  // "C:" is no scheme either
  for (std::size_t i = 0; i < colon; ++i) {
    char c = target[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

tk::TextStyle baseStyle(const Node* block) {
  tk::TextStyle style;
  switch (block->kind) {
    case NodeKind::Heading:
      style.bold = true;
      style.sizeName = headingSize(block->level());
      // The last two levels are set apart by colour as well, as the page sets them.
      if (block->level() >= 5) style.colorName = "mutedForeground";
      break;
    case NodeKind::DefinitionTerm:
      style.bold = true;
      break;
    case NodeKind::TableCell:
      // A cell does not know that it is a heading; the kind of the row above it tells.
      style.bold = block->parent && block->parent->kind == NodeKind::TableHeaderRow;
      switch (block->align()) {
        case md::Alignment::Right:
          style.alignment = tk::Alignment::Trailing;
          break;
        case md::Alignment::Center:
          style.alignment = tk::Alignment::Center;
          break;
        case md::Alignment::None:
        case md::Alignment::Left:
          break;
      }
      break;
    default:
      break;
  }
  return style;
}

// The inline content of one text block, as segments.
class InlineBuilder {
 public:
  explicit InlineBuilder(const WalkContext& context) : context_(context) {}

  // Must come before enter() for each block: it lays down the bottom frame that style() reads, and
  // drops segments and frames of an earlier block.
  void begin(tk::TextStyle base) {
    out_.clear();
    frames_.assign(1, {std::move(base), {}});
    afterTaskBox_ = false;
  }
  // The exchange leaves an empty list behind, so the builder can serve the next block.
  tk::Segments take() { return std::exchange(out_, {}); }

  // False when the node's children are taken care of here.
  bool enter(const Node* n) {
    switch (n->kind) {
      case NodeKind::Text: {
        std::string text;
        md::appendUnescaped(text, valueOf(n, context_.source));
        if (n->hardBreak()) {
          // A break becomes the last character of its text segment rather than a segment of its
          // own.
          text += '\n';
        } else if (n->softBreak()) {
          text += ' ';
        }
        append(std::move(text), style());
        return false;
      }
      case NodeKind::LiteralString:
        append(std::string(n->destination()), style());
        return false;
      case NodeKind::CodeSpan: {
        // Starts from the surrounding style, so code inside strong text or a heading stays bold
        // and keeps the heading's size.
        tk::TextStyle code = style();
        code.monospace = true;
        code.background = "inputBackground";
        append(codeText(n, context_.source), code);
        return false;
      }
      case NodeKind::Emphasis: {
        // A copy of the current frame, changed and pushed, so that nested marks add up: emphasis
        // inside strong text is bold and italic, and dropping the frame brings back plain bold.
        Frame f = frames_.back();
        (n->level() >= 2 ? f.style.bold : f.style.italic) = true;
        frames_.push_back(std::move(f));
        return true;
      }
      case NodeKind::Strikethrough: {
        Frame f = frames_.back();
        f.style.strike = true;
        frames_.push_back(std::move(f));
        return true;
      }
      case NodeKind::Link: {
        Frame f = frames_.back();
        // The frame is copied from outside, so an address already there is cleared before this one
        // is appended. The text is turned into link segments later, by append(), which looks at
        // the frame's address.
        f.link.clear();
        md::appendUnescaped(f.link, n->destination());
        frames_.push_back(std::move(f));
        return true;
      }
      case NodeKind::Autolink: {
        // The scheme is added to the address only; the text shown comes from the source and does
        // not gain it.
        std::string url = n->email() ? "mailto:" : "";
        url += inAngleBrackets(n, context_.source) ? md::referencesResolved(n->destination())
                                                   : std::string(n->destination());
        appendLink(autolinkText(n, context_.source), url, style());
        return false;
      }
      case NodeKind::Image:
        image(n);
        return false;
      case NodeKind::RawHTML:
        // Shown as typed, as everywhere else.
        append(valueOf(n, context_.source), style());
        return false;
      case NodeKind::TaskCheckBox:
        afterTaskBox_ = true;  // the item's marker shows it
        return false;
      case NodeKind::FootnoteReference: {
        std::string number = std::to_string(n->number());
        appendLink("[" + number + "]", "#fn-" + number, style());
        return false;
      }
      case NodeKind::FootnoteBackReference: {
        std::string id = "#fnref-" + std::to_string(n->number());
        // Only references after the first carry a suffix: for footnote 3 the first address is
        // "#fnref-3" and the second "#fnref-3-2".
        if (n->refIndex() > 1) id += "-" + std::to_string(n->refIndex());
        append(" ", style());
        appendLink(std::string(kBackLink), id, style());
        return false;
      }
      default:
        return true;
    }
  }

  void leave(const Node* n) {
    switch (n->kind) {
      case NodeKind::Emphasis:
      case NodeKind::Strikethrough:
      case NodeKind::Link:
        // Undoes the one frame that enter() pushed for this node. The bottom frame is kept in any
        // case, because style() reads the last frame without checking.
        if (frames_.size() > 1) frames_.pop_back();
        return;
      default:
        return;
    }
  }

 private:
  // One level of inline markup. It holds the whole style in force, not just the change, so leaving
  // a level needs nothing but removing its frame.
  struct Frame {
    tk::TextStyle style;
    std::string link;  // the address of the link it is inside; empty outside links
  };

  const tk::TextStyle& style() const { return frames_.back().style; }

  void append(std::string text, const tk::TextStyle& style) {
    // After a task box " buy milk" becomes "buy milk". A text of spaces alone vanishes and leaves
    // the flag set, so that the next text is trimmed too.
    if (afterTaskBox_) {
      // The space that parted the task box from the text goes with the box.
      std::size_t n = text.find_first_not_of(' ');
      text.erase(0, n == std::string::npos ? text.size() : n);
      if (text.empty()) return;
      afterTaskBox_ = false;
    }
    if (text.empty()) return;
    // Styled text and code spans within a link pass through here as well, so each becomes a link
    // segment with the same address.
    if (!frames_.back().link.empty()) {
      appendLink(std::move(text), frames_.back().link, style);
      return;
    }
    if (!out_.empty()) {
      // Neighbouring text of equal style joins the last segment, so text split over several nodes
      // stays in one piece; a change of style starts a new one.
      if (auto* last = out_.back()->as<tk::TextSegment>(); last && last->style == style) {
        last->text += text;
        return;
      }
    }
    out_.push_back(std::make_unique<tk::TextSegment>(std::move(text), style));
  }

  void appendLink(std::string text, const std::string& url, const tk::TextStyle& style) {
    // A link ends the wait for text after a task box; without this, the space that follows the
    // link would be trimmed away.
    afterTaskBox_ = false;
    tk::TextStyle linkStyle = style;
    linkStyle.colorName = "hyperlink";
    if (!out_.empty()) {
      if (auto* last = out_.back()->as<tk::HyperlinkSegment>();
          last && last->url == url && last->style == linkStyle) {
        last->text += text;
        return;
      }
    }
    auto link = std::make_unique<tk::HyperlinkSegment>();
    link->text = std::move(text);
    link->url = url;
    link->style = std::move(linkStyle);
    out_.push_back(std::move(link));
  }

  void image(const Node* n) {
    afterTaskBox_ = false;
    std::string target = md::unescaped(n->destination());
    std::string alt = altText(n, context_.source);
    // A target that is empty, has a scheme or holds a zero byte is not treated as a file. With the
    // description "Cat", "data:x" reads "[image] Cat  data:x". As this goes through append(), it
    // still becomes a link inside a link.
    if (target.empty() || hasScheme(target) || target.find('\0') != std::string::npos) {
      // Never fetched: named instead, in the program's small monospace whatever the emphasis
      // around it.
      tk::TextStyle named = style();
      named.monospace = true;
      named.bold = named.italic = false;
      named.sizeName = "helperText";
      append("[image] " + alt + "  " + target, named);
      return;
    }
    auto image = std::make_unique<tk::ImageSegment>();
    // A target starting with a slash is taken as it is; others are relative to the context's base
    // directory.
    image->source = target.starts_with('/') ? target : sys::joinPath(context_.baseDir, target);
    image->alternative = std::move(alt);
    md::appendUnescaped(image->title, n->title());
    // A picture inside a link carries the address itself, since it does not pass through
    // appendLink(); outside links this is empty.
    image->link = frames_.back().link;
    out_.push_back(std::move(image));
  }

  const WalkContext& context_;
  tk::Segments out_;
  // Never empty between begin() and the end of the block; the last frame is the one in force.
  std::vector<Frame> frames_;
  // Set by a task box and cleared by the first content after it, so that only the space next to
  // the box is dropped.
  bool afterTaskBox_ = false;
};

// The kinds must match the first group in Walker::enter(): a kind listed only there would never
// hand its segments to the sink, and one listed only here would send a block that was not begun.
bool isTextBlock(NodeKind kind) {
  switch (kind) {
    case NodeKind::Paragraph:
    case NodeKind::PlainText:
    case NodeKind::Heading:
    case NodeKind::TableCell:
    case NodeKind::DefinitionTerm:
      return true;
    default:
      return false;
  }
}

// Containers reach the sink on the way in and out, but a text block only on the way out, once its
// inline content is complete. The result of enter() tells the walk whether to go down to the
// children.
class Walker {
 public:
  Walker(const WalkContext& context, PartSink& sink)
      : context_(context), sink_(sink), inline_(context) {}

  bool enter(const Node* n) {
    switch (n->kind) {
      case NodeKind::Paragraph:
      case NodeKind::PlainText:
      case NodeKind::Heading:
      case NodeKind::TableCell:
      case NodeKind::DefinitionTerm:
        inline_.begin(baseStyle(n));
        inText_ = true;
        return true;
      case NodeKind::Document:
        return true;
      case NodeKind::BlockQuote:
      case NodeKind::List:
      case NodeKind::ListItem:
      case NodeKind::Table:
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow:
      case NodeKind::DefinitionList:
      case NodeKind::DefinitionDescription:
      case NodeKind::FootnoteList:
      case NodeKind::FootnoteDefinition:
        sink_.open(n);
        return true;
      case NodeKind::Alert: {
        // Opened before the title is sent, so that the title arrives as the first piece inside the
        // alert, ahead of its children.
        sink_.open(n);
        tk::TextStyle title;
        title.bold = true;
        title.colorName = alertColorRole(n->alertType());
        tk::Segments line;
        line.push_back(std::make_unique<tk::TextSegment>(
            std::string(md::alertTitle(n->alertType())), std::move(title)));
        sink_.text(n, std::move(line));
        return true;
      }
      case NodeKind::FrontMatter:
        frontMatter(n);
        return false;
      case NodeKind::ThematicBreak:
        sink_.literal(n, {});
        return false;
      case NodeKind::FencedCode:
      case NodeKind::IndentedCode:
        sink_.literal(n, doc::linesSource(n, context_.source));
        return false;
      case NodeKind::HTMLBlock:
        sink_.literal(n, withoutLastLineEnd(doc::linesSource(n, context_.source)));
        return false;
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
        // Inline nodes outside a text block (a task box standing alone) show nothing.
        return inText_ && inline_.enter(n);
    }
    return true;
  }

  void leave(const Node* n) {
    if (isTextBlock(n->kind)) {
      inText_ = false;
      // Sent even when there are no segments: an empty table cell must still count as a cell, so
      // that "a", nothing and "c" read "a\t\tc".
      sink_.text(n, inline_.take());
      return;
    }
    switch (n->kind) {
      case NodeKind::BlockQuote:
      case NodeKind::Alert:
      case NodeKind::List:
      case NodeKind::ListItem:
      case NodeKind::Table:
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow:
      case NodeKind::DefinitionList:
      case NodeKind::DefinitionDescription:
      case NodeKind::FootnoteList:
      case NodeKind::FootnoteDefinition:
        sink_.close(n);
        return;
      default:
        // Frames are pushed only inside a text block, so they are popped under the same condition.
        // Kinds without a frame are ignored there.
        if (inText_) inline_.leave(n);
        return;
    }
  }

 private:
  // Front matter as key and value pieces, dimmed; when no line holds a key, its text as written
  // so that nothing between the fences is lost.
  void frontMatter(const Node* n) {
    std::string text = doc::linesSource(n, context_.source);
    std::vector<doc::FrontMatterEntry> entries =
        doc::frontMatterEntries(text, n->frontMatterFormat());
    if (entries.empty()) {
      // Blank front matter gives the sink no call at all, not even an open.
      if (!doc::trimSpace(text).empty()) sink_.literal(n, std::move(text));
      return;
    }
    tk::TextStyle key;
    key.bold = true;
    key.colorName = "mutedForeground";
    key.sizeName = "helperText";
    tk::TextStyle value = key;
    value.bold = false;
    value.monospace = true;
    sink_.open(n);
    for (doc::FrontMatterEntry& entry : entries) {
      // Each entry sends exactly two pieces, key then value, and an empty one goes out as an empty
      // list. PieceLeads tells keys from values by counting, so leaving one out would swap the
      // tabs and line feeds of what follows.
      for (auto [piece, style] : {std::pair{&entry.key, &key}, std::pair{&entry.value, &value}}) {
        tk::Segments one;
        if (!piece->empty())
          one.push_back(std::make_unique<tk::TextSegment>(std::move(*piece), *style));
        sink_.text(n, std::move(one));
      }
    }
    sink_.close(n);
  }

  const WalkContext& context_;
  PartSink& sink_;
  InlineBuilder inline_;
  bool inText_ = false;
};

}  // namespace

// Each call has a Walker of its own, so nothing carries over from part to part. The context and
// the sink are held by reference and must last for the call.
void walkPart(const md::Node* node, const WalkContext& context, PartSink& sink) {
  Walker walker(context, sink);
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (entering) return walker.enter(n);
    walker.leave(n);
    return true;
  });
}

std::string_view headingSize(int level) {
  static constexpr std::array<std::string_view, 6> kNames = {"headingText",  "subHeadingText",
                                                             "heading3Text", "heading4Text",
                                                             "heading5Text", "heading6Text"};
  // Levels outside 1 to 6 take the nearest name: 0 gives the first, 9 the last. The names are
  // static, so the returned view stays valid.
  return kNames[static_cast<std::size_t>(std::clamp(level, 1, 6) - 1)];
}

// Returns 1 for a ticked box, 0 for an empty one and -1 for none. The box is either a child of the
// item or the first inline node of its first paragraph; that paragraph settles the matter, and
// later ones are not looked at.
int taskOf(const md::Node* item) {
  for (const Node* child = item->firstChild; child; child = child->next) {
    if (child->kind == NodeKind::TaskCheckBox) return child->checked() ? 1 : 0;
    bool paragraph = child->kind == NodeKind::Paragraph || child->kind == NodeKind::PlainText;
    if (paragraph) {
      const Node* first = child->firstChild;
      if (first && first->kind == NodeKind::TaskCheckBox) return first->checked() ? 1 : 0;
      return -1;
    }
  }
  return -1;
}

void PieceLeads::open(const md::Node* node) {
  switch (node->kind) {
    case NodeKind::List:
      lists_.push_back(node);
      // Each open list has its own count, pushed and popped together with the list, so an outer
      // list goes on with its numbers after a nested one ends.
      items_.push_back(0);
      return;
    case NodeKind::ListItem:
      // The marker waits here until the next piece takes it. The count rises for each item, also
      // for those that show a task box instead of a number.
      if (!lists_.empty()) prefix_ = itemMarker(lists_.back(), node, items_.back()++) + " ";
      return;
    case NodeKind::FootnoteDefinition:
      prefix_ = std::to_string(node->number()) + ". ";
      return;
    case NodeKind::TableHeaderRow:
    case NodeKind::TableRow:
    case NodeKind::FrontMatter:
      // A new row or front matter block counts its pieces from zero, so its first piece starts on
      // a new line.
      cell_ = 0;
      return;
    default:
      return;
  }
}

void PieceLeads::close(const md::Node* node) {
  if (node->kind == NodeKind::List && !lists_.empty()) {
    lists_.pop_back();
    items_.pop_back();
  }
}

// Call it once per piece and in order, because it counts cells and uses up the prefix. Front
// matter alternates: piece 0, a key, gets a line feed, piece 1, its value, a tab, and piece 2 a
// line feed again.
PieceLeads::Lead PieceLeads::lead(const md::Node* piece) {
  // Cells of a row stand a tab apart, and front matter reads as rows of a key and its value.
  bool tab = (piece->kind == NodeKind::TableCell && cell_++ > 0) ||
             (piece->kind == NodeKind::FrontMatter && cell_++ % 2 == 1);
  Lead out{tab ? "\t" : "\n", std::move(prefix_)};
  // A moved-from string may hold anything, so it is cleared; otherwise a later paragraph of the
  // same item could repeat the marker.
  prefix_.clear();
  return out;
}

// A task box takes the place of both bullet and number. The index counts from zero, so the third
// item of a list starting at 3 has index 2 and reads "5.".
std::string itemMarker(const md::Node* list, const md::Node* item, std::size_t index) {
  int task = taskOf(item);
  if (task == 1) return "\xE2\x98\x91";  // ☑
  if (task == 0) return "\xE2\x98\x90";  // ☐
  bool ordered = list->marker() == '.' || list->marker() == ')';
  if (!ordered) return "\xE2\x80\xA2";  // •
  std::int64_t start = list->start() < 1 ? 1 : list->start();
  return std::to_string(start + static_cast<std::int64_t>(index)) + ".";
}

}  // namespace pyx::gui
