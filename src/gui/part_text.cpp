/*
 * Gives one part as plain text by running the shared walk with a sink that appends each piece to a
 * string. The sink passes the walk's open and close calls on to PieceLeads, which then says what
 * separates and prefixes the next piece. The footnote rule and title are answered before any walk.
 */
#include "gui/part_text.h"

namespace pyx::gui {

namespace {

using md::NodeKind;

class TextSink final : public PartSink {
 public:
  explicit TextSink(std::string& out) : out_(out) {}

  void open(const md::Node* node) override { leads_.open(node); }
  void close(const md::Node* node) override { leads_.close(node); }
  void text(const md::Node* node, toolkit::Segments segments) override {
    piece(node, segmentsText(segments));
  }
  void literal(const md::Node* node, std::string text) override {
    if (node->kind == NodeKind::ThematicBreak) return;  // a line: nothing to read
    piece(node, text);
  }

 private:
  void piece(const md::Node* node, const std::string& text) {
    // Asked for even when the separator is dropped for the first piece, since the call also counts
    // table cells and hands over a waiting prefix.
    PieceLeads::Lead lead = leads_.lead(node);
    if (!first_) out_ += lead.separator;
    first_ = false;
    out_ += lead.prefix;
    out_ += text;
  }

  std::string& out_;
  PieceLeads leads_;
  bool first_ = true;
};

}  // namespace

std::string segmentsText(const toolkit::Segments& segments) {
  std::string out;
  for (const auto& s : segments) {
    if (const auto* t = s->as<toolkit::TextSegment>()) out += t->text;
    if (const auto* h = s->as<toolkit::HyperlinkSegment>()) out += h->text;
  }
  return out;
}

std::string partText(const Part& part, const WalkContext& context) {
  switch (part.kind) {
    case PartKind::FootnoteRule:
      return {};
    case PartKind::FootnoteTitle:
      return "Footnotes";
    case PartKind::Block:
    case PartKind::Footnote:
      break;
  }
  std::string out;
  TextSink sink(out);
  walkPart(part.node, context, sink);
  return out;
}

}  // namespace pyx::gui
