/*
 * Flattens a parsed document's tree into a list of parts and answers lookups against that list.
 * Building takes two passes: top-level blocks are collected with their start bytes, then each is
 * measured up to the start of its successor, and the notes are appended last. Lookups go the other
 * way: a node is climbed to the ancestor that stands as a part and matched by pointer, so a Parts
 * answers only for the tree it was built from. Anchor lookup computes a note's index directly, or
 * finds a node and hands it to that climb.
 */
#include "gui/parts.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "doc/text.h"

namespace pyx::gui {

namespace {

using md::NodeKind;

constexpr std::int64_t kMaxTOCLevel = 3;  // deeper headings stay out of the contents

// The first source segment at or below a node; null when it has none.
const md::Segment* firstSegment(const md::Node* node) {
  // A node's own lines win over those of its children, and the check of `found` keeps later nodes
  // from replacing the first hit.
  const md::Segment* found = nullptr;
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (!entering || found) return false;
    if (!n->lines().empty()) {
      found = &n->lines().front();
      return false;
    }
    return true;
  });
  return found;
}

// The end of the last source segment at or below a node; 0 when it has none.
std::uint32_t lastStop(const md::Node* node) {
  // Takes the largest stop instead of the last one met, so the result does not depend on the order
  // of segments.
  std::uint32_t stop = 0;
  md::walk(node, [&](const md::Node* n, bool entering) {
    if (entering) {
      for (const md::Segment& s : n->lines()) stop = std::max(stop, s.stop);
    }
    return true;
  });
  return stop;
}

// Fills a part's line and size from the source bytes [begin, end).
void measure(Part& part, std::string_view source, std::uint32_t begin, std::uint32_t end,
             std::int64_t line) {
  // The end is clamped first and the beginning then to that end, so the subtraction below cannot
  // wrap and substr() cannot throw.
  end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(source.size()));
  begin = std::min(begin, end);
  part.line = line;
  part.begin = begin;
  part.bytes = end - begin;
  std::string_view span = source.substr(begin, end - begin);
  // Line ends plus one: "a\nb" gives 2, and an empty span gives 1.
  part.lines = static_cast<std::uint32_t>(std::count(span.begin(), span.end(), '\n')) + 1;
}

// Accepts a positive int that fills the whole text: "12" passes, while "", "0", "12a" and an
// overflowing number fail. `out` may have been written even on failure.
bool parseNumber(std::string_view text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out > 0;
}

}  // namespace

Parts partsOf(const doc::ParsedDoc& doc) {
  Parts out;
  const md::Node* root = doc.tree.root();
  std::string_view src = doc.source;
  out.title = doc::titleOf(root, src);
  const md::Node* notes = nullptr;
  // Top-level blocks span from their first byte to the first byte of the next one.
  std::vector<std::uint32_t> starts;
  for (const md::Node* n = root->firstChild; n; n = n->next) {
    if (n->kind == NodeKind::FootnoteList) {
      // The list of notes gets no entry in `starts`, which keeps `starts` and `out.parts` aligned
      // index by index for the measuring pass.
      notes = n;
      continue;
    }
    Part part;
    part.node = n;
    const md::Segment* first = firstSegment(n);
    // A block without source (an empty list item's list) starts where the one before ended.
    std::uint32_t before = starts.empty() ? 0 : starts.back();
    // Starts never decrease: a first segment at 35 after a block at 40 is recorded as 40. The line
    // counting below runs forward only and relies on this.
    starts.push_back(first ? std::max(first->start, before) : before);
    out.parts.push_back(part);
    if (n->kind == NodeKind::Heading && n->level() <= kMaxTOCLevel) {
      std::string text = doc::inlineText(n, src);
      std::string anchor = doc::slug(text);
      // The part was pushed just above, so its index is the size minus one; the anchor was
      // computed before the text is moved away.
      out.toc.push_back({n->level(), std::move(text), std::move(anchor),
                         static_cast<std::int64_t>(out.parts.size() - 1)});
    }
  }
  std::int64_t line = 1;
  std::uint32_t counted = 0;  // line is the line of this byte
  for (std::size_t i = 0; i < out.parts.size(); ++i) {
    auto end = i + 1 < starts.size() ? starts[i + 1] : static_cast<std::uint32_t>(src.size());
    std::uint32_t start =
        std::min<std::uint32_t>(starts[i], static_cast<std::uint32_t>(src.size()));
    line += std::count(src.begin() + counted, src.begin() + start, '\n');
    counted = start;
    measure(out.parts[i], src, start, end, line);
  }
  // Holds when there are no notes; otherwise it is set again once the rule and the title are in,
  // to point at note 1.
  out.firstFootnote = out.parts.size();
  if (notes && notes->firstChild) {
    out.parts.push_back({PartKind::FootnoteRule, nullptr, 0, 0, 0, 1});
    out.parts.push_back({PartKind::FootnoteTitle, nullptr, 0, 0, 9, 1});
    out.firstFootnote = out.parts.size();
    for (const md::Node* n = notes->firstChild; n; n = n->next) {
      Part part;
      part.kind = PartKind::Footnote;
      part.node = n;
      const md::Segment* first = firstSegment(n);
      std::uint32_t begin = first ? first->start : 0;
      measure(part, src, begin, std::max(begin, lastStop(n)), 0);
      out.parts.push_back(part);
    }
  }
  return out;
}

std::string_view sourceOf(const Part& part, const doc::ParsedDoc& doc) {
  std::string_view src = doc.source;
  // substr() throws for a start past the end, hence the check on `begin`.
  if (!part.node || part.begin > src.size()) return {};
  return src.substr(part.begin, part.bytes);
}

std::size_t partHolding(const Parts& parts, const md::Node* node) {
  const md::Node* top = node;
  // Stops at a child of the root or of the footnote list: text inside a list item climbs to the
  // outermost list, text inside a note to that note. The root and the footnote list are no parts,
  // so they end in parts.size().
  while (top && top->parent && top->parent->parent && top->parent->kind != NodeKind::FootnoteList) {
    top = top->parent;
  }
  if (!top) return parts.parts.size();
  for (std::size_t i = 0; i < parts.parts.size(); ++i) {
    if (parts.parts[i].node == top) return i;
  }
  return parts.parts.size();
}

std::optional<std::size_t> partOfAnchor(const Parts& parts, const doc::ParsedDoc& doc,
                                        std::string_view anchor) {
  std::size_t notes = parts.parts.size() - parts.firstFootnote;
  int number = 0;
  // "fn-2" gives firstFootnote + 1. A tail that is no positive number falls through to the
  // headings, whereas a malformed "fnref-" address ends the lookup.
  if (anchor.starts_with("fn-") && parseNumber(anchor.substr(3), number)) {
    if (static_cast<std::size_t>(number) <= notes) return parts.firstFootnote + number - 1;
    return std::nullopt;
  }
  if (anchor.starts_with("fnref-")) {
    std::string_view rest = anchor.substr(6);
    int which = 1;
    std::size_t dash = rest.find('-');
    // "3" means note 3, reference 1; "3-2" means note 3, reference 2; "3-" fails.
    bool ok = parseNumber(rest.substr(0, dash), number) &&
              (dash == std::string_view::npos || parseNumber(rest.substr(dash + 1), which));
    if (!ok) return std::nullopt;
    const md::Node* found = nullptr;
    md::walk(doc.tree.root(), [&](const md::Node* n, bool entering) {
      if (!entering || found) return false;
      if (n->kind == NodeKind::FootnoteReference && n->number() == number &&
          std::max(1, n->refIndex()) == which) {
        found = n;
      }
      return true;
    });
    if (!found) return std::nullopt;
    std::size_t part = partHolding(parts, found);
    return part < parts.parts.size() ? std::optional(part) : std::nullopt;
  }
  // Headings as the exported page names them: the second of a slug gets "-0", the third "-1".
  std::unordered_map<std::string, int> seen;
  // Each heading passed is counted in `seen` even when it does not match, since later ids depend
  // on the count.
  std::optional<std::size_t> result;
  md::walk(doc.tree.root(), [&](const md::Node* n, bool entering) {
    if (!entering || result) return false;
    if (n->kind != NodeKind::Heading) return true;
    std::string slug = doc::slug(doc::inlineText(n, doc.source));
    int count = seen[slug]++;
    std::string id = count == 0 ? slug : slug + "-" + std::to_string(count - 1);
    if (id == anchor) {
      std::size_t part = partHolding(parts, n);
      if (part < parts.parts.size()) result = part;
    }
    return false;
  });
  return result;
}

}  // namespace pyx::gui
