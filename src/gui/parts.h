// The parts of a shown document: what the window's document column holds, one widget each, in
// reading order. Part i is the i-th top-level block of the syntax tree; when the document has
// footnotes, the footnote section follows as a rule, its title and one part per note, in the
// order of their numbers. Everything the window reads of a document beyond its widgets comes
// from here too: the title, the contents (top-level headings of levels 1 to 3, naming their
// parts), the source line each part starts on, and a rough measure of each part's size that
// height estimates use before its widgets are made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/model.h"
#include "doc/parsed.h"
#include "markdown/node.h"

namespace pyx::gui {

enum class PartKind : std::uint8_t {
  Block,          // a top-level block of the document
  FootnoteRule,   // the line above the footnotes
  FootnoteTitle,  // "Footnotes"
  Footnote,       // one note, its number beside it
};

struct Part {
  PartKind kind = PartKind::Block;
  const md::Node* node = nullptr;  // the block or the note; null for the rule and the title
  std::int64_t line = 0;           // 1-based source line it starts on; 0 when unknown
  std::uint32_t begin = 0;         // the source it spans: its first byte
  std::uint32_t bytes = 0;         // and how many
  std::uint32_t lines = 0;         // of source it spans, at least 1
};

struct Parts {
  std::string title;  // of the first top-level level-1 heading, or empty
  std::vector<Part> parts;
  std::vector<doc::TOCEntry> toc;  // `block` is the part's index
  std::size_t firstFootnote = 0;   // the part of note 1; parts.size() without notes
};

Parts partsOf(const doc::ParsedDoc& doc);

// The source a part spans; empty for the rule and the title of the footnotes.
std::string_view sourceOf(const Part& part, const doc::ParsedDoc& doc);

// The part that holds a node of the document's tree, or parts.size() when none does.
std::size_t partHolding(const Parts& parts, const md::Node* node);

// Where an address inside the document leads ("#heading-slug", "#fn-N" for note N,
// "#fnref-N" or "#fnref-N-K" for the first or K-th reference to it): the part, or none.
// Headings are found at any depth, the first of a slug winning.
std::optional<std::size_t> partOfAnchor(const Parts& parts, const doc::ParsedDoc& doc,
                                        std::string_view anchor);

}  // namespace pyx::gui
