/*
 * Walks the document's direct children once and changes qualifying quotes in place. Quotes nested
 * in lists or other quotes are not visited. One table supplies both the markers to recognise and
 * the titles to show.
 */
#include "markdown/alerts.h"

#include <array>
#include <optional>

#include "markdown/builder.h"
#include "markdown/chars.h"

namespace pyx::md {

namespace {

struct AlertName {
  AlertType type;
  std::string_view marker;  // between "[!" and "]", upper case
  std::string_view title;
};

constexpr std::array kAlertNames{
    AlertName{AlertType::Note, "NOTE", "Note"},
    AlertName{AlertType::Tip, "TIP", "Tip"},
    AlertName{AlertType::Important, "IMPORTANT", "Important"},
    AlertName{AlertType::Warning, "WARNING", "Warning"},
    AlertName{AlertType::Caution, "CAUTION", "Caution"},
};

bool equalsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(upper[i])) return false;
  }
  return true;
}

// The alert a paragraph line names when it is a marker and nothing else.
std::optional<AlertType> markerOf(const Segment& line, std::string_view source) {
  // Segments are offsets into the source; one that doesn't fit it names no alert.
  if (line.stop > source.size() || line.start > line.stop) return std::nullopt;
  std::string_view text = source.substr(line.start, line.stop - line.start);
  while (!text.empty() && (isSpaceOrTab(text.back()) || isLineEnd(text.back()))) {
    text.remove_suffix(1);
  }
  if (!text.starts_with("[!") || !text.ends_with(']')) return std::nullopt;
  // For "[!NOTE]", 7 characters, this takes 4 from offset 2: "NOTE". Both checks above need at
  // least 3 characters, so the subtraction cannot wrap.
  text = text.substr(2, text.size() - 3);
  for (const AlertName& name : kAlertNames) {
    if (equalsUpper(text, name.marker)) return name.type;
  }
  return std::nullopt;
}

}  // namespace

std::string_view alertTitle(AlertType type) {
  for (const AlertName& name : kAlertNames) {
    if (name.type == type) return name.title;
  }
  return kAlertNames.front().title;
}

void markAlerts(Node* document, std::string_view source) {
  for (Node* quote = document->firstChild; quote; quote = quote->next) {
    if (quote->kind != NodeKind::BlockQuote) continue;
    Node* first = quote->firstChild;
    if (!first || first->kind != NodeKind::Paragraph) continue;
    LeafBlockNode* paragraph = asLeafBlock(first);
    if (paragraph->lines.empty()) continue;
    std::optional<AlertType> type = markerOf(paragraph->lines.front(), source);
    // A marker with nothing after it stays the quote it was written as.
    const bool moreLines = paragraph->lines.size() > 1;
    if (!type || (!moreLines && !first->next)) continue;
    quote->kind = NodeKind::Alert;
    // The cast relies on block quotes being allocated as QuoteNode.
    static_cast<QuoteNode*>(quote)->alert = *type;
    if (moreLines) {
      // Only the view of the lines shrinks; the source is untouched.
      paragraph->lines = paragraph->lines.subspan(1);
    } else {
      // The paragraph held just the marker; the check above ensures a sibling remains.
      unlinkBlock(paragraph);
    }
  }
}

}  // namespace pyx::md
