// The block phase: reads the source line by line into the tree of container and leaf blocks,
// giving every leaf its line segments. Link reference definitions and footnote definitions
// are collected into the context; inline content is left for the inline phase.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "markdown/builder.h"
#include "markdown/content.h"
#include "markdown/context.h"

namespace pyx::md {

class BlockParser {
 public:
  explicit BlockParser(ParseContext& context);
  // Parses the whole source; returns the document node.
  BlockNode* parse();

 private:
  enum class Match { No, Yes, LineDone };
  enum class Start { None, Container, Leaf };

  void processLine();
  // Takes the front matter that opens at pos as the document's first block; returns where the
  // Markdown after it starts (pos itself when there is none).
  std::size_t takeFrontMatter(std::size_t pos);
  void findNextNonspace();
  void advanceOffset(std::size_t count, bool columns);
  void advanceToNextNonspace();
  char charAt(std::size_t pos) const { return pos < lineEnd_ ? source_[pos] : '\n'; }
  char peek() const { return charAt(offset_); }

  Match continueBlock(BlockNode* block);
  Start tryStarts(BlockNode*& container, bool maybeLazy);
  Start startBlockQuote(BlockNode*& container);
  bool startAtxHeading(BlockNode*& container);
  bool startFence(BlockNode*& container);
  bool startHtmlBlock(BlockNode*& container, bool maybeLazy);
  Start trySetextHeading(BlockNode*& container);
  bool startThematicBreak(BlockNode*& container);
  bool startFootnote(BlockNode*& container);
  bool startDescription(BlockNode*& container);
  bool startListItem(BlockNode*& container);
  bool startTable(BlockNode*& container);
  void startIndentedCode(BlockNode*& container);
  std::uint32_t consumeMarkerSpacing(std::uint32_t markerWidth);

  BlockNode* addChild(BlockNode* container, NodeKind kind);
  void closeUnmatched();
  void finalize(BlockNode* block);
  void resolveReferences();
  void storeLines(BlockNode* block);
  void finalizeList(BlockNode* list);
  void finalizeDefinitionList(BlockNode* list);
  BlockNode* termsFromLines(BlockNode* paragraph, std::span<const Segment> lines);

  Segment leafSegment(bool withLineEnd) const;
  void addParagraphLine();
  void addCodeLine();
  void addHtmlLine(BlockNode* block);
  void addTableRow(TableNode* table);
  // A row of `table` from the cells last split into cells_, padded or cut to the header.
  Node* makeRow(NodeKind kind, std::size_t lineFrom, TableNode* table);

  ParseContext& context_;
  std::string_view source_;
  Arena& arena_;
  BlockNode* document_ = nullptr;
  BlockNode* tip_ = nullptr;
  BlockNode* lastMatched_ = nullptr;

  // The current line: [lineStart_, lineEnd_) without its line end, which runs to lineNext_.
  std::size_t lineStart_ = 0;
  std::size_t lineEnd_ = 0;
  std::size_t lineNext_ = 0;
  std::size_t lineNumber_ = 0;
  std::size_t offset_ = 0;
  std::size_t column_ = 0;
  std::size_t nextNonspace_ = 0;
  std::size_t nextNonspaceColumn_ = 0;
  std::size_t indent_ = 0;
  bool blank_ = false;
  bool partialTab_ = false;  // the tab at offset_ is partly consumed as columns
  bool lineDone_ = false;    // a start consumed the whole line
  bool previousLineBlank_ = false;

  // The lines of the one open leaf block; copied into the arena when it closes.
  std::vector<Segment> pending_;
  Content content_;
  std::vector<Span> cells_;
  std::vector<Alignment> aligns_;
  std::size_t paddedCellBudget_;
};

}  // namespace pyx::md
