// The inline phase: turns the content of one leaf block (paragraph, heading, table cell,
// definition term) into inline nodes. Delimiter runs and brackets are collected on stacks as
// the text is scanned once; emphasis is resolved with "openers bottom" limits, links with an
// active flag per bracket, and code spans with a cache of closer positions by length, so every
// input is parsed in linear time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "markdown/builder.h"
#include "markdown/content.h"
#include "markdown/context.h"
#include "markdown/html.h"

namespace pyx::md {

// Hands out footnote numbers in the order of first reference.
class FootnoteNumbering {
 public:
  // The definition a reference label resolves to, or null.
  FootnoteNode* find(std::string_view label) const;
  // Records one reference to `definition`; returns its number and the reference's index.
  void reference(FootnoteNode* definition, int& number, int& refIndex);
  std::span<FootnoteNode* const> order() const { return order_; }

  explicit FootnoteNumbering(const FootnoteDefinitions& definitions) : definitions_(definitions) {}

 private:
  const FootnoteDefinitions& definitions_;
  std::vector<FootnoteNode*> order_;
};

class InlineParser {
 public:
  InlineParser(ParseContext& context, FootnoteNumbering* footnotes);
  // Parses `lines` into inline children of `block`. In a table cell "\|" stands for a pipe
  // even inside code spans.
  void parse(Node* block, std::span<const Segment> lines, bool tableCell);

 private:
  struct Delimiter {
    SegmentNode* node;
    int prev;
    int next;
    std::uint32_t length;
    std::uint32_t originalLength;
    char ch;
    bool canOpen;
    bool canClose;
  };
  struct Bracket {
    SegmentNode* node;
    std::size_t textPos;  // just after the bracket
    std::size_t delimiterBottom;
    bool image;
  };

  // A text node for [start, stop) of the source: a spare one when there is one.
  SegmentNode* newText(std::size_t start, std::size_t stop);
  // Drops a text node from the block; it is unlinked when the block is done.
  void remove(SegmentNode* text);
  SegmentNode* addText(std::size_t from, std::size_t to);
  void flushText(std::size_t end);
  void lineEnd(std::size_t textEnd, std::size_t lineEndPos, bool hard);
  std::size_t codeSpan(std::size_t pos);
  std::size_t findBacktickCloser(std::size_t from, std::size_t length);
  void addCodeText(Node* code, std::size_t from, std::size_t to);
  std::size_t delimiterRun(std::size_t pos);
  std::size_t openBracket(std::size_t pos, bool image);
  std::size_t footnoteReference(std::size_t pos);
  std::size_t closeBracket(std::size_t pos);
  std::size_t angleBracket(std::size_t pos);
  std::size_t bareAutolink(std::size_t pos);
  // A shortcode at the colon at pos becomes a literal string holding its emoji; returns where
  // the text goes on, or 0 when there is none.
  std::size_t shortcode(std::size_t pos);
  void addAutolink(std::size_t from, std::size_t to, std::string_view destination, bool email);
  void linkEmails();
  Node* linkEmailsIn(SegmentNode* text);

  void processEmphasis(std::size_t bottom);
  void removeDelimiter(int index);
  std::uint32_t contentDepth(Node* from, Node* to) const;
  void wrap(Node* container, Node* stop);

  ParseContext& context_;
  Arena& arena_;
  FootnoteNumbering* footnotes_;
  std::array<bool, 256> special_{};

  Content content_;
  std::string_view text_;
  Node* block_ = nullptr;
  bool tableCell_ = false;
  std::size_t runStart_ = 0;

  std::vector<Delimiter> delimiters_;
  int lastDelimiter_ = -1;
  std::vector<Bracket> brackets_;
  std::size_t linkFloor_ = 0;  // brackets below this index (links only) are inactive

  // Code-span closers: the start of the last backtick run seen of each length; once a search
  // has failed the whole rest has been seen, and a missing closer is known without scanning.
  std::vector<std::size_t> lastBacktickRun_;
  bool backticksScannedAll_ = false;
  HtmlScanMemo htmlMemo_;
  std::vector<Segment> segments_;
  std::vector<SegmentNode*> removed_;  // text nodes dropped from the current block
  std::vector<SegmentNode*> spare_;    // dropped text nodes of earlier blocks, for reuse
};

}  // namespace pyx::md
