// The display-oriented document model: one Markdown document as a flat list of top-level
// blocks (headings, paragraphs, code, tables, lists, quotes, rules, HTML, alerts, front
// matter), a table of contents
// of the level 1-3 headings, the title and the content blocks of its footnotes. The window
// viewer shows and searches documents through it and the HTML export takes its title from it.
// A Doc is plain data: every string is its own copy and nothing refers into the syntax tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/front_matter.h"
#include "doc/text.h"
#include "markdown/node.h"
#include "sys/error.h"

namespace pyx::doc {

// What a Block is. The values are fixed: consumers compare against them.
enum class Kind : std::uint8_t {
  Heading = 0,
  Paragraph = 1,  // also the plain text block of a tight list item
  Code = 2,
  Table = 3,
  List = 4,
  Quote = 5,
  Rule = 6,
  HTML = 7,
  Alert = 8,        // a top-level quote that opens with "[!NOTE]" and the like
  FrontMatter = 9,  // YAML or TOML metadata at the start of the document; at most one, first
};

struct Item;

// One display block; fields a kind does not use stay empty.
struct Block {
  Kind kind = Kind::Heading;
  std::int64_t level = 0;           // headings: 1..6
  std::string anchor;               // headings: Slug of Text, not made unique
  std::string src;                  // headings, paragraphs: Markdown source of the inline content
  std::string text;                 // headings, paragraphs: plain text
  std::string lang;                 // fenced code: the info string's first word
  std::string code;                 // code: the literal lines, each with its line end
  bool ordered = false;             // lists: marker "." or ")"
  std::int64_t start = 0;           // lists: start number
  std::vector<Item> items;          // lists
  std::vector<std::string> header;  // tables: plain text of the header cells
  std::vector<std::vector<std::string>> rows;  // tables: plain text of the body cells
  std::vector<std::string> aligns;             // tables: "left", "right", "center" or ""
  std::string html;                            // HTML blocks: the raw lines
  std::vector<Block> children;                 // quotes, alerts
  std::int64_t line = 0;  // 1-based source line the block starts on; 0 when it has none
  // Alerts: which kind; Text holds its title ("Note", "Tip", ...).
  md::AlertType alert = md::AlertType::Note;
  // Front matter: its top-level keys with their values as written. Lang is its format ("yaml"
  // or "toml") and Code its raw lines, which search and copying read.
  std::vector<FrontMatterEntry> frontMatter;
};

// One list item: its first paragraph as Markdown source (task box cut off) and the rest.
struct Item {
  std::string src;
  std::int64_t task = -1;  // -1: no task box; 0: unchecked; 1: checked
  std::vector<Block> blocks;
};

// One contents entry, naming a heading of Doc::Blocks by index.
struct TOCEntry {
  std::int64_t level = 0;  // 1..3
  std::string text;
  std::string anchor;
  std::int64_t block = 0;
};

struct Doc {
  std::string path;
  std::string title;  // Text of the first top-level level-1 heading, else the front matter's
                      // title; empty without either
  std::vector<Block> blocks;
  std::vector<TOCEntry> toc;
  std::vector<Block> footnotes;  // content blocks of every footnote definition, in order
  std::string source;            // the parsed bytes; the tree's offsets refer to them
};

// Makes the model of one document. Accepts any bytes.
Doc parse(std::string_view path, std::string_view source);

// The steps of Parse, open for tests. Each reads doc.Source to resolve the tree's offsets;
// `lines` is the line index of that source, which numbers the blocks.

// Blocks made from the children of a container node; meeting the footnote list sets
// doc.Footnotes.
std::vector<Block> blocksOf(Doc& doc, const LineIndex& lines, const md::Node* container);
Block listBlock(Doc& doc, const LineIndex& lines, const md::Node* list);
Block tableBlock(const Doc& doc, const md::Node* table);

struct TaskBox {
  std::int64_t task = -1;  // -1 when no box was found
  std::string text;        // the source with the box and the spaces after it removed
  bool found = false;
};

// The document's title: the plain text of the first top-level level-1 heading under root, else
// the title that its front matter gives, else empty. The export takes its page title from here
// without building a whole Doc.
std::string titleOf(const md::Node* root, std::string_view source);

// Cuts a leading task box off a paragraph's source when the paragraph starts with one.
TaskBox cutTaskBox(const md::Node* paragraph, std::string_view text);

}  // namespace pyx::doc
