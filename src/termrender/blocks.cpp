// Block layout: each block is laid out at the width left inside the indentation of the blocks
// around it, so margins, quote bars and list indents hold under wrapping.
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "doc/front_matter.h"
#include "markdown/node.h"
#include "markdown/unescape.h"
#include "termrender/context.h"
#include "termrender/page.h"
#include "termrender/termrender.h"
#include "termtext/visible.h"
#include "termtext/width.h"

namespace pyx::termrender {

namespace {

// Indentation stops moving content further in once fewer columns than this would remain.
constexpr int kMinContentWidth = 10;
// Blocks nested deeper than this are laid out without further nesting.
constexpr int kMaxNesting = 48;

std::string spaces(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// A block-level text without the line ends that only say "on a line of its own".
std::string_view withoutLineEnds(std::string_view text) {
  while (text.starts_with('\n')) text.remove_prefix(1);
  while (text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

const md::Node* taskBoxOf(const md::Node* item) {
  const md::Node* first = item->firstChild;
  if (!first ||
      (first->kind != md::NodeKind::Paragraph && first->kind != md::NodeKind::PlainText)) {
    return nullptr;
  }
  const md::Node* box = first->firstChild;
  return box && box->kind == md::NodeKind::TaskCheckBox ? box : nullptr;
}

// Blocks that hold no other blocks.
bool isLeafBlock(md::NodeKind kind) {
  using K = md::NodeKind;
  return kind == K::Paragraph || kind == K::PlainText || kind == K::Heading ||
         kind == K::ThematicBreak || kind == K::FencedCode || kind == K::IndentedCode ||
         kind == K::HTMLBlock || kind == K::Table || kind == K::DefinitionTerm;
}

// Lays out a document's top-level blocks one after another, each when asked: begin() opens the
// document's margin, topLevel() writes one block, end() closes the margin.
class BlockRenderer {
 public:
  BlockRenderer(Context& context, int wrap)
      : context_(context), style_(context.style), width_(wrap) {}

  void setOutput(std::string& out) { page_.setOutput(out); }
  void setNotes(RenderNotes* notes) { page_.setNotes(notes); }
  // Text written outside the document's margin.
  void text(std::string_view text) { page_.text(text); }

  void begin() {
    const int margin = style_[Element::Document].margin;
    // The margin is kept on both sides, when the width leaves room for it.
    const bool room = width_ - 2 * margin >= kMinContentWidth;
    if (room) width_ -= margin;
    indent(spaces(room ? margin : 0), spaces(room ? margin : 0), room ? margin : 0);
  }

  // Top-level blocks are apart by a blank line, as the blocks of any loose container.
  void topLevel(const md::Node* node, bool first) {
    if (!first) page_.separate();
    block(node, false);
  }

  void end() { outdent(); }

 private:
  void children(const md::Node* parent, bool tight) {
    bool first = true;
    for (const md::Node* child = parent->firstChild; child; child = child->next) {
      if (!first && !tight) page_.separate();
      first = false;
      block(child, tight);
    }
  }

  void block(const md::Node* node, bool tight) {
    if (depth_ >= kMaxNesting && !isLeafBlock(node->kind)) {
      flattened(node);
      return;
    }
    ++depth_;
    if (!node->lines().empty()) page_.setBlockSource(node->lines().front().start);
    switch (node->kind) {
      case md::NodeKind::Document:
      case md::NodeKind::ListItem:
      case md::NodeKind::FootnoteList:
      case md::NodeKind::FootnoteDefinition:
        children(node, tight);
        break;
      case md::NodeKind::Paragraph:
      case md::NodeKind::PlainText:
        paragraph(node, Element::Paragraph);
        break;
      case md::NodeKind::DefinitionTerm:
        paragraph(node, Element::DefinitionTerm);
        break;
      case md::NodeKind::Heading:
        heading(node);
        break;
      case md::NodeKind::ThematicBreak:
        thematicBreak();
        break;
      case md::NodeKind::FencedCode:
      case md::NodeKind::IndentedCode:
        code(node);
        break;
      case md::NodeKind::FrontMatter:
        frontMatter(node);
        break;
      case md::NodeKind::HTMLBlock:
        html(node);
        break;
      case md::NodeKind::BlockQuote:
        quote(node);
        break;
      case md::NodeKind::Alert:
        alert(node);
        break;
      case md::NodeKind::List:
        list(node);
        break;
      case md::NodeKind::Table:
        table(node);
        break;
      case md::NodeKind::DefinitionList:
        definitionList(node);
        break;
      case md::NodeKind::DefinitionDescription:
        description(node);
        break;
      case md::NodeKind::TableHeaderRow:
      case md::NodeKind::TableRow:
      case md::NodeKind::TableCell:
      case md::NodeKind::Text:
      case md::NodeKind::LiteralString:
      case md::NodeKind::CodeSpan:
      case md::NodeKind::Emphasis:
      case md::NodeKind::Strikethrough:
      case md::NodeKind::Link:
      case md::NodeKind::Autolink:
      case md::NodeKind::Image:
      case md::NodeKind::RawHTML:
      case md::NodeKind::TaskCheckBox:
      case md::NodeKind::FootnoteReference:
      case md::NodeKind::FootnoteBackReference:
        // Only reached inside the blocks that own them.
        break;
    }
    --depth_;
  }

  // Deep nesting: the leaf blocks inside, one after another, without more indentation.
  void flattened(const md::Node* node) {
    bool first = true;
    md::walk(node, [&](const md::Node* n, bool entering) {
      if (!entering) return true;
      if (!isLeafBlock(n->kind)) return true;
      if (!first) page_.separate();
      first = false;
      block(n, false);
      return false;
    });
  }

  void emit() {
    for (const Line& line : lines_) page_.line(line);
    lines_.clear();
  }

  void wrapAndEmit() {
    // Pictures stand on lines of their own: the text around each is wrapped apart.
    const std::span<const Span> spans = spans_;
    std::size_t from = 0;
    if (context_.pictures) {
      for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].picture.rows == 0) continue;
        wrapSpans(spans.subspan(from, i - from), width_, context_.mode, lines_);
        emit();
        page_.picture(spans[i].picture);
        from = i + 1;
      }
    }
    wrapSpans(spans.subspan(from), width_, context_.mode, lines_);
    spans_.clear();
    emit();
  }

  // Opens an indentation of `columns` columns; when too little width would remain, the content
  // stays where it is and a marker gets a line of its own.
  void indent(std::string first, std::string rest, int columns) {
    if (width_ - columns >= kMinContentWidth || columns == 0) {
      page_.open(std::move(first), std::move(rest));
      width_ -= columns;
      indents_.push_back(columns);
      return;
    }
    if (const std::string marker = trimTrailingSpaces(first); !marker.empty()) {
      page_.line(marker);
    }
    page_.open(std::string(), std::string());
    indents_.push_back(0);
  }

  void outdent() {
    page_.close();
    width_ += indents_.back();
    indents_.pop_back();
  }

  void paragraph(const md::Node* node, Element element) {
    // Pictures stand only in paragraphs, never in a heading or a definition's term.
    if (element == Element::Paragraph) context_.pictureColumns = width_;
    collectInlines(node, context_.look(context_.document, element), context_, spans_);
    context_.pictureColumns = 0;
    wrapAndEmit();
  }

  void heading(const md::Node* node) {
    const int level = std::clamp(node->level(), 1, 6);
    const Element element = static_cast<Element>(static_cast<int>(Element::H1) + level - 1);
    const TextStyle look =
        context_.look(context_.look(context_.document, Element::Heading), element);
    const ElementStyle& own = style_[element];
    if (context_.notes) {
      context_.notes->headings.push_back({plainText(node, context_.source), page_.nextLine()});
    }
    appendSpan(spans_, look, own.prefix, true);
    collectInlines(node, look, context_, spans_);
    appendSpan(spans_, look, own.suffix, true);
    wrapAndEmit();
  }

  void thematicBreak() {
    const TextStyle look = context_.look(context_.document, Element::ThematicBreak);
    std::string_view format = style_[Element::ThematicBreak].format;
    // Each line of the format is a line of the rule; its empty lines are blank lines.
    while (true) {
      const std::size_t end = format.find('\n');
      const std::string_view part = format.substr(0, end);
      if (part.empty()) {
        page_.separate();
      } else {
        appendSpan(spans_, look, part, true);
        wrapAndEmit();
      }
      if (end == std::string_view::npos) break;
      format.remove_prefix(end + 1);
    }
  }

  void code(const md::Node* node) {
    std::string text;
    lineStarts_.clear();
    for (const md::Segment& segment : node->lines()) {
      md::appendSegment(text, segment, context_.source);
      lineStarts_.push_back(segment.start);
    }
    const int margin = style_[Element::CodeBlock].margin;
    const bool room = width_ - 2 * margin >= kMinContentWidth;
    if (room) width_ -= margin;
    indent(spaces(margin), spaces(margin), margin);
    codeBlockLines(text, node->language(), lineStarts_, width_, context_, lines_);
    emit();
    outdent();
    if (room) width_ += margin;
  }

  void html(const md::Node* node) {
    std::string text;
    for (const md::Segment& segment : node->lines())
      md::appendSegment(text, segment, context_.source);
    preformatted(text, context_.look(context_.document, Element::HTML));
    emit();
  }

  // Lines of text shown as they are, controls made visible, broken where they are too wide.
  void preformatted(std::string_view text, const TextStyle& look) {
    std::string_view rest = text;
    while (rest.ends_with('\n') || rest.ends_with('\r')) rest.remove_suffix(1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view part = rest.substr(0, end);
      if (part.ends_with('\r')) part.remove_suffix(1);
      if (part.empty()) {
        lines_.push_back(Line{});
      } else {
        std::string shown;
        termtext::appendVisible(shown, part);
        appendSpan(spans_, look, shown);
        splitPreformatted(spans_, width_, context_.mode, lines_);
        spans_.clear();
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  void quote(const md::Node* node) {
    const ElementStyle& own = style_[Element::BlockQuote];
    std::string token;
    for (int i = 0; i < own.indent; ++i) token += own.indentToken;
    const int columns = static_cast<int>(termtext::displayWidth(token));
    const std::string bar = context_.styled(token);
    indent(bar, bar, columns);
    children(node, false);
    outdent();
  }

  // A bar in the alert's colour before every line, and a title line of its symbol and name.
  void alert(const md::Node* node) {
    const ElementStyle& own = style_[Element::Alert];
    const AlertLook& kind = style_.alert(static_cast<std::size_t>(node->alertType()));
    TextStyle look = context_.look(context_.document, Element::Alert);
    look.fg = kind.colour;
    std::string token;
    for (int i = 0; i < own.indent; ++i) token += own.indentToken;
    const int columns = static_cast<int>(termtext::displayWidth(token));
    TextStyle barLook = context_.document;
    barLook.fg = kind.colour;
    const std::string bar = context_.styled(token, barLook);
    indent(bar, bar, columns);
    std::string title(kind.symbol);
    title += ' ';
    title += md::alertTitle(node->alertType());
    appendSpan(spans_, look, title);
    wrapAndEmit();
    children(node, false);
    outdent();
  }

  // Front matter as a compact table of its top-level keys and their values, dimmed; without any
  // key, its lines as they are.
  void frontMatter(const md::Node* node) {
    std::string text;
    for (const md::Segment& segment : node->lines()) {
      md::appendSegment(text, segment, context_.source);
    }
    const std::vector<doc::FrontMatterEntry> entries =
        doc::frontMatterEntries(text, node->frontMatterFormat());
    const TextStyle keyLook = context_.look(context_.document, Element::FrontMatterKey);
    const TextStyle valueLook = context_.look(context_.document, Element::FrontMatterValue);
    if (entries.empty()) {
      preformatted(text, valueLook);
      emit();
      return;
    }
    // The keys' column is as wide as the widest key, within a third of the width.
    int keyColumns = 0;
    for (const doc::FrontMatterEntry& entry : entries) {
      keyColumns = std::max(keyColumns,
                            static_cast<int>(termtext::displayWidth(termtext::visible(entry.key))));
    }
    keyColumns = std::min(keyColumns, std::max(width_ / 3, 1));
    const int gap = 2;
    for (const doc::FrontMatterEntry& entry : entries) {
      const std::string key = termtext::visible(entry.key);
      const int keyWidth = static_cast<int>(termtext::displayWidth(key));
      if (keyWidth > keyColumns) {
        // A long key has a line of its own, its value under it.
        appendSpan(spans_, keyLook, key);
        wrapAndEmit();
        indent(spaces(keyColumns + gap), spaces(keyColumns + gap), keyColumns + gap);
      } else {
        indent(context_.styled(key, keyLook) + spaces(keyColumns + gap - keyWidth),
               spaces(keyColumns + gap), keyColumns + gap);
      }
      // A value of several lines keeps them; each is wrapped within the value's column.
      std::string_view value = entry.value;
      while (true) {
        const std::size_t end = value.find('\n');
        std::string shown;
        termtext::appendVisible(shown, value.substr(0, end));
        appendSpan(spans_, valueLook, shown);
        if (end == std::string_view::npos) break;
        appendSpan(spans_, valueLook, "\n");
        value.remove_prefix(end + 1);
      }
      wrapAndEmit();
      outdent();
    }
  }

  void list(const md::Node* node) {
    const bool ordered = node->marker() == '.' || node->marker() == ')';
    std::int64_t count = 0;
    for (const md::Node* item = node->firstChild; item; item = item->next) ++count;
    const std::size_t numberWidth =
        ordered ? std::to_string(node->start() + std::max<std::int64_t>(count - 1, 0)).size() : 0;
    const ElementStyle& task = style_[Element::Task];
    std::int64_t number = node->start();
    bool first = true;
    for (const md::Node* item = node->firstChild; item; item = item->next, ++number) {
      if (!first && !node->tight()) page_.separate();
      first = false;
      std::string marker;
      if (ordered) {
        const std::string digits = std::to_string(number);
        marker = spaces(static_cast<int>(numberWidth) - static_cast<int>(digits.size())) + digits;
        marker += style_[Element::Enumeration].blockPrefix;
      } else {
        marker = style_[Element::Item].blockPrefix;
      }
      const md::Node* box = taskBoxOf(item);
      if (box) {
        // The box stands in for the bullet; a number stays in front of it.
        const std::string_view shown = box->checked() ? task.ticked : task.unticked;
        if (ordered) {
          marker.append(shown);
        } else {
          marker = std::string(shown);
        }
        context_.shownTaskBox = box;
      }
      const int markerWidth = static_cast<int>(termtext::displayWidth(marker));
      const int columns = std::max(markerWidth, style_[Element::List].levelIndent);
      indent(context_.styled(marker) + spaces(columns - markerWidth), spaces(columns), columns);
      children(item, node->tight());
      outdent();
    }
  }

  void table(const md::Node* node) {
    tableLines(node, width_, context_, lines_);
    emit();
  }

  void definitionList(const md::Node* node) {
    bool first = true;
    for (const md::Node* child = node->firstChild; child; child = child->next) {
      // A description follows its term directly; a new term starts after a blank line.
      if (!first && child->kind != md::NodeKind::DefinitionDescription) page_.separate();
      first = false;
      block(child, false);
    }
  }

  void description(const md::Node* node) {
    const std::string_view marker =
        withoutLineEnds(style_[Element::DefinitionDescription].blockPrefix);
    const int columns = static_cast<int>(termtext::displayWidth(marker));
    indent(context_.styled(marker), spaces(columns), columns);
    if (node->firstChild && !md::isBlock(node->firstChild->kind)) {
      paragraph(node, Element::Paragraph);
    } else {
      children(node, true);
    }
    outdent();
  }

  Context& context_;
  const Style& style_;
  Page page_;
  int width_;
  std::vector<int> indents_;
  int depth_ = 0;
  std::vector<Line> lines_;
  std::vector<Span> spans_;
  std::vector<std::size_t> lineStarts_;  // of the code block's lines
};

}  // namespace

std::optional<PictureCells> Context::picture(std::string_view destination) const {
  if (!pictures || !*pictures || pictureColumns <= 0) return std::nullopt;
  std::optional<PictureCells> cells = (*pictures)(md::unescaped(destination), pictureColumns);
  if (!cells || cells->rows <= 0 || cells->columns <= 0) return std::nullopt;
  return cells;
}

std::string Context::styled(std::string_view text) const {
  return styled(text, document);
}

std::string Context::styled(std::string_view text, const TextStyle& look) const {
  std::string out;
  appendStyled(out, look, text, mode);
  return out;
}

Renderer::Renderer(StandardStyle style)
    : style_(styleNamed(style == StandardStyle::Light ? "light" : "dark")) {}

sys::Result<Renderer> Renderer::withStyle(std::string_view name) {
  const Style* style = styleNamed(name);
  if (!style) return sys::fail("unknown style " + std::string(name));
  return Renderer(*style);
}

void Renderer::setWordWrap(std::int64_t columns) {
  if (columns <= 0 || columns >= kUnlimited) {
    wrap_ = kUnlimited;
  } else {
    wrap_ = static_cast<int>(columns);
  }
}

md::Tree Renderer::parse(std::string_view markdown) {
  return md::parse(markdown, kExtensions);
}

std::string Renderer::render(std::string_view markdown) const {
  const md::Tree tree = parse(markdown);
  BlockRendering blocks = renderBlocks(tree, markdown);
  std::string out;
  out.reserve(markdown.size() + markdown.size() / 2);
  while (blocks.next(out)) {
  }
  return out;
}

// Everything one rendering keeps between its blocks. It stays where it was made, since the
// context and the block renderer refer to each other, to the base and to the notes.
struct BlockRendering::State {
  State(const Style& style, std::string_view markdown, ColourMode mode, std::string base, int wrap,
        const md::Node* root, bool record, bool asWritten, PictureSizer sizer)
      : base(std::move(base)),
        pictures(std::move(sizer)),
        // Pictures are recorded with the rest: their callers must know where they stand.
        context{style,
                markdown,
                mode,
                this->base,
                inherit(TextStyle{}, style[Element::Document]),
                record || pictures ? &notes : nullptr,
                asWritten},
        renderer(context, wrap),
        next(root->firstChild) {
    if (pictures) context.pictures = &pictures;
    renderer.setNotes(context.notes);
  }

  std::string base;
  PictureSizer pictures;
  RenderNotes notes;  // recorded and not yet taken
  Context context;
  BlockRenderer renderer;
  const md::Node* next;  // the next top-level block to write
  std::size_t done = 0;  // source bytes before it
  bool started = false;
  bool finished = false;
};

namespace {

// Where a block starts in the source: the first line of the first block inside it that has
// lines; `fallback` when none has.
std::size_t startOf(const md::Node* block, std::size_t fallback) {
  std::optional<std::size_t> start;
  md::walk(block, [&](const md::Node* node, bool entering) {
    if (entering && !start && !node->lines().empty()) start = node->lines().front().start;
    return !start;
  });
  return start.value_or(fallback);
}

}  // namespace

BlockRendering Renderer::renderBlocks(const md::Tree& tree, std::string_view markdown) const {
  return BlockRendering(std::make_unique<BlockRendering::State>(
      *style_, markdown, mode_, base_, wrap_, tree.root(), record_, asWritten_, pictures_));
}

BlockRendering::BlockRendering(std::unique_ptr<State> state) : state_(std::move(state)) {}
BlockRendering::BlockRendering(BlockRendering&&) noexcept = default;
BlockRendering& BlockRendering::operator=(BlockRendering&&) noexcept = default;
BlockRendering::~BlockRendering() = default;

bool BlockRendering::next(std::string& out) {
  State& s = *state_;
  if (s.finished) return false;
  const ElementStyle& document = s.context.style[Element::Document];
  s.renderer.setOutput(out);
  const bool first = !s.started;
  if (first) {
    s.renderer.text(document.blockPrefix);
    s.renderer.begin();
    s.started = true;
  }
  if (s.next) {
    s.renderer.topLevel(s.next, first);
    s.next = s.next->next;
    if (s.next) s.done = std::max(s.done, startOf(s.next, s.done));
  }
  if (!s.next) {
    s.renderer.end();
    s.renderer.text(document.blockSuffix);
    s.finished = true;
    s.done = s.context.source.size();
  }
  return true;
}

void BlockRendering::takeNotes(RenderNotes& into) {
  RenderNotes& notes = state_->notes;
  if (into.places.empty() && into.links.empty() && into.cells.empty() && into.headings.empty() &&
      into.pictures.empty()) {
    std::swap(into, notes);
    return;
  }
  into.places.insert(into.places.end(), notes.places.begin(), notes.places.end());
  into.cells.insert(into.cells.end(), notes.cells.begin(), notes.cells.end());
  into.links.append(notes.links);
  std::move(notes.headings.begin(), notes.headings.end(), std::back_inserter(into.headings));
  into.pictures.insert(into.pictures.end(), notes.pictures.begin(), notes.pictures.end());
  notes.clear();
}

std::size_t BlockRendering::sourceDone() const {
  return state_->done;
}

std::size_t BlockRendering::sourceSize() const {
  return state_->context.source.size();
}

}  // namespace pyx::termrender
