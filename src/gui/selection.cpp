/*
 * Maps points in the window to text positions, and ranges of positions to marks and copied text. A
 * position is a block, a piece within it and a byte offset into that piece's plain text. Piece
 * numbers come from the order in which textPieces() walks the widgets, so hit testing, marking and
 * copying must all go through that walk to agree.
 */
#include "gui/selection.h"

#include <algorithm>
#include <cmath>

#include "toolkit/button.h"
#include "toolkit/label.h"

namespace pyx::gui {

namespace tk = toolkit;

namespace {

// Depth first, children in order; a rich text is taken whole and not searched further.
void collectPieces(tk::Widget& w, std::vector<tk::RichText*>& out) {
  // Labels and buttons are controls (a code panel's copy button), not document text.
  if (dynamic_cast<tk::Button*>(&w) || dynamic_cast<tk::Label*>(&w)) return;
  if (auto* text = dynamic_cast<tk::RichText*>(&w)) {
    out.push_back(text);
    return;
  }
  for (const auto& child : w.children()) collectPieces(*child, out);
}

// Bytes from 0x80 up count as word bytes, so a UTF-8 character of several bytes is never split.
bool isWordByte(unsigned char c) {
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> Selection::rangeIn(
    std::size_t block, std::size_t piece, std::uint32_t length) const {
  TextPos s = start();
  TextPos e = end();
  // A selection that starts at the piece's end or ends at its beginning does not touch it: with
  // length 5, a start at offset 5 gives no range.
  if (!(s < TextPos{block, piece, length}) || !(TextPos{block, piece, 0} < e)) return std::nullopt;
  std::uint32_t lo = s.block == block && s.piece == piece ? std::min(s.offset, length) : 0;
  // An end piece of kBlockEnd equals no real piece, so each piece up to the block's end is taken
  // to its full length.
  std::uint32_t hi = e.block == block && e.piece == piece ? std::min(e.offset, length) : length;
  if (lo >= hi) return std::nullopt;
  return std::pair{lo, hi};
}

std::vector<tk::RichText*> textPieces(tk::Widget& block) {
  std::vector<tk::RichText*> out;
  collectPieces(block, out);
  return out;
}

TextPos positionIn(tk::Widget& block, std::size_t index, tk::Point at) {
  std::vector<tk::RichText*> pieces = textPieces(block);
  if (pieces.empty()) return {index, 0, 0};
  std::size_t best = 0;
  float bestRow = INFINITY;
  float bestColumn = INFINITY;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    tk::Rect r{pieces[k]->absolutePosition(), pieces[k]->size()};
    // Distance is 0 inside the piece's rows. Rows decide first and columns break ties, so beside
    // two table cells of equal height the nearer one wins.
    float dy = at.y < r.top() ? r.top() - at.y : std::max(0.0f, at.y - r.bottom());
    float dx = at.x < r.left() ? r.left() - at.x : std::max(0.0f, at.x - r.right());
    if (dy < bestRow || (dy == bestRow && dx < bestColumn)) {
      best = k;
      bestRow = dy;
      bestColumn = dx;
    }
  }
  tk::RichText& piece = *pieces[best];
  auto length = static_cast<std::uint32_t>(piece.plainText().size());
  std::uint32_t offset = piece.offsetAt(at - piece.absolutePosition());
  return {index, best, std::min(offset, length)};
}

std::pair<std::uint32_t, std::uint32_t> wordAround(std::string_view text, std::uint32_t offset) {
  auto n = static_cast<std::uint32_t>(text.size());
  // A position behind the text takes its last byte: offset 4 in "ab c" becomes 3 and selects "c".
  if (offset >= n) {
    if (n == 0) return {0, 0};
    offset = n - 1;
  }
  if (!isWordByte(static_cast<unsigned char>(text[offset]))) return {offset, offset + 1};
  std::uint32_t from = offset;
  while (from > 0 && isWordByte(static_cast<unsigned char>(text[from - 1]))) --from;
  std::uint32_t to = offset;
  while (to < n && isWordByte(static_cast<unsigned char>(text[to]))) ++to;
  return {from, to};
}

std::string piecesText(const std::vector<tk::RichText*>& pieces, std::size_t fromPiece,
                       std::uint32_t fromOffset, std::size_t toPiece, std::uint32_t toOffset) {
  std::string out;
  if (pieces.empty()) return out;
  std::size_t last = std::min(toPiece, pieces.size() - 1);
  // An end past the pieces, such as kBlockEnd, means all of the last piece; the clamp to its
  // length below turns this maximum into that.
  if (toPiece >= pieces.size()) toOffset = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = fromPiece; i <= last; ++i) {
    std::string text = pieces[i]->plainText();
    auto length = static_cast<std::uint32_t>(text.size());
    std::uint32_t a = i == fromPiece ? std::min(fromOffset, length) : 0;
    std::uint32_t b = i == last ? std::min(toOffset, length) : length;
    if (i > fromPiece) out += pieces[i]->copySeparator();
    // A piece entered midway goes without its prefix. From offset 1 of "one" to offset 2 of "two"
    // gives "ne", the separator, the second piece's prefix and "tw".
    if (a == 0) out += pieces[i]->copyPrefix();
    if (a < b) out.append(text, a, b - a);
  }
  return out;
}

}  // namespace pyx::gui
