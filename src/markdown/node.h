// The Markdown syntax tree: the one public header that every walker (the document model, the
// HTML writer, the terminal renderer, the test renderer) reads. Nodes live in an arena owned by
// the Tree; every position is a byte offset into the source the caller parsed, and text stays
// raw: no escape or entity is resolved here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pyx::md {

enum class NodeKind : std::uint8_t {
  // blocks
  Document,
  Paragraph,
  PlainText,  // the paragraph of a tight list item
  Heading,
  ThematicBreak,
  FencedCode,
  IndentedCode,
  BlockQuote,
  List,
  ListItem,
  HTMLBlock,
  Table,
  TableHeaderRow,
  TableRow,
  TableCell,
  FootnoteList,
  FootnoteDefinition,
  DefinitionList,
  DefinitionTerm,
  DefinitionDescription,
  Alert,        // a top-level block quote that opens with an alert marker such as "[!NOTE]"
  FrontMatter,  // YAML or TOML metadata at the very start of the document, kept as raw lines
  // inlines
  Text,
  LiteralString,
  CodeSpan,
  Emphasis,
  Strikethrough,
  Link,
  Autolink,
  Image,
  RawHTML,
  TaskCheckBox,
  FootnoteReference,
  FootnoteBackReference,
};

bool isBlock(NodeKind kind);

// A piece of the source. Its value is `padding` spaces, the bytes [start, stop), then "\n"
// when forcedLineEnd is set and the bytes do not already end in one. Offsets are 32-bit: a
// source is at most kMaxSource bytes long.
struct Segment {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  std::uint8_t padding = 0;  // extra leading spaces where removing indentation split a tab
  bool forcedLineEnd = false;
};

// The longest source that parse() reads; bytes beyond it are ignored.
inline constexpr std::size_t kMaxSource = 0xFFFFFFFFu;

std::string segmentValue(const Segment& segment, std::string_view source);
void appendSegment(std::string& out, const Segment& segment, std::string_view source);

enum class Alignment : std::uint8_t { None, Left, Right, Center };

// The five kinds of alert, by their markers "[!NOTE]", "[!TIP]", "[!IMPORTANT]", "[!WARNING]"
// and "[!CAUTION]".
enum class AlertType : std::uint8_t { Note, Tip, Important, Warning, Caution };

// What an alert is called where it is shown: "Note", "Tip", "Important", "Warning", "Caution".
std::string_view alertTitle(AlertType type);

// The language of front matter: YAML between "---" lines, TOML between "+++" lines.
enum class FrontMatterFormat : std::uint8_t { YAML, TOML };

// "yaml" or "toml", as a code block's language would name it.
std::string_view formatName(FrontMatterFormat format);

// One node of the tree. Every node has a kind and its links; what else it holds depends on its
// kind and is read through the accessors, which give an empty or zero value for a kind that
// does not have the attribute. Nodes are made only by the parser.
struct Node {
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* next = nullptr;
  NodeKind kind = NodeKind::Document;

  const Node* lastChild() const;

  // Block lines (paragraph, heading, code, HTML block, front matter), the segments of raw inline
  // HTML, or the single segment of a text node. Table cells and definition terms carry their one
  // content segment here as well, an autolink its text as written (without angle brackets),
  // and a footnote reference its "[^label]".
  std::span<const Segment> lines() const;

  // HTML block of the kinds that end on a marker (script, pre, style, textarea, comment,
  // processing instruction, declaration, CDATA): the line holding the end marker when it is
  // not the first line; it is kept apart from lines(). Null otherwise.
  const Segment* closingLine() const;

  // Text: a soft or hard line break follows this text.
  bool softBreak() const;
  bool hardBreak() const;

  // Heading: 1..6. Emphasis: 1 (em) or 2 (strong).
  int level() const;

  // Fenced code: the info string as written, trimmed; language is its first word. Front
  // matter: its language is its format's name, so that it can be shown as code.
  std::string_view info() const;
  std::string_view language() const;

  // List: '.', ')' for ordered lists, '-', '+', '*' for bullet lists; start number; tight.
  char marker() const;
  std::int64_t start() const;
  bool tight() const;

  // Table cell.
  Alignment align() const;

  // Link and image: raw destination and title; hasTitle tells an empty title from none.
  // Autolink: destination holds the URL (with "http://" added for bare "www." addresses).
  // LiteralString: destination holds the value.
  std::string_view destination() const;
  std::string_view title() const;
  bool hasTitle() const;
  bool email() const;  // autolink to an e-mail address (no "mailto:" in destination)

  // Task check box.
  bool checked() const;

  // Alert: which of the five kinds it is (Note for any other node).
  AlertType alertType() const;

  // Front matter: YAML or TOML (YAML for any other node). Its lines are the content between
  // the fences, each with its line end.
  FrontMatterFormat frontMatterFormat() const;

  // Footnote definition, reference and back-reference: the footnote's number (1, 2, ...).
  // Reference and back-reference: which reference to that footnote this is (1, 2, ...).
  int number() const;
  int refIndex() const;
  std::string_view label() const;  // footnote definition and reference: the label as written
};

struct Extensions {
  bool tables = false;
  bool strikethrough = false;
  bool autolinks = false;
  bool taskLists = false;
  bool footnotes = false;
  bool definitionLists = false;
  // What READMEs use beyond GFM: alerts, front matter, emoji shortcodes such as ":rocket:"
  // (GitHub's list; each becomes a literal string holding the emoji).
  bool alerts = false;
  bool frontMatter = false;
  bool emojiShortcodes = false;

  static Extensions none() { return {}; }
  static Extensions gfm() { return {true, true, true, true, false, false, false, false, false}; }
  // Everything: the document model and the HTML export.
  static Extensions all() { return {true, true, true, true, true, true, true, true, true}; }
};

class Arena;

// One parse: owns every node, segment and supplied string. Movable, not copyable. The source
// passed to parse() must outlive the tree's use, since all positions refer to it.
class Tree {
 public:
  Tree();
  ~Tree();
  Tree(Tree&&) noexcept;
  Tree& operator=(Tree&&) noexcept;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const Node* root() const { return root_; }
  Node* root() { return root_; }

 private:
  friend class TreeBuilder;  // the parser fills the arena
  std::unique_ptr<Arena> arena_;
  Node* root_ = nullptr;
};

// Parses any input; never fails.
Tree parse(std::string_view source, const Extensions& extensions);

// One enter/exit walk over a subtree, without recursion. The visitor is called as
// visit(node, entering) -> bool for every node, once entering and once leaving; returning false
// from an entering call skips that node's children and its leaving call.
template <class Visitor>
void walk(const Node* root, Visitor&& visit) {
  const Node* node = root;
  bool entering = true;
  while (node) {
    if (entering) {
      bool keep = visit(node, true);
      if (keep && node->firstChild) {
        node = node->firstChild;
        continue;
      }
      if (keep) visit(node, false);
    } else {
      visit(node, false);
    }
    if (node == root) return;
    if (node->next) {
      node = node->next;
      entering = true;
    } else {
      node = node->parent;
      entering = false;
    }
  }
}

}  // namespace pyx::md
