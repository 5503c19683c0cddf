// Looking into a laid-out widget tree from tests: widgets of a type in tree order, where a
// widget lies relative to another, and the text a rich text shows.
#pragma once

#include <string>
#include <vector>

#include "toolkit/rich_text.h"
#include "toolkit/widget.h"

namespace pyx::gui::test {

// Every widget of type T at or below root, depth first, in order.
template <class T>
void collect(toolkit::Widget& root, std::vector<T*>& out) {
  if (auto* t = dynamic_cast<T*>(&root)) out.push_back(t);
  for (const auto& child : root.children()) collect(*child, out);
}

template <class T>
std::vector<T*> all(toolkit::Widget& root) {
  std::vector<T*> out;
  collect(root, out);
  return out;
}

// Lays a widget out at a width with the height it asks for there.
inline void layOut(toolkit::Widget& w, float width) {
  w.resize({width, w.heightForWidth(width)});
}

// The rectangle of w in the coordinates of root.
inline toolkit::Rect boxIn(const toolkit::Widget& w, const toolkit::Widget& root) {
  return {w.absolutePosition() - root.absolutePosition(), w.size()};
}

// The texts of a rich text's text and hyperlink segments, one after another.
inline std::string textOf(const toolkit::RichText& rt) {
  std::string out;
  for (const auto& s : rt.segments()) {
    if (const auto* t = s->as<toolkit::TextSegment>()) out += t->text;
    if (const auto* l = s->as<toolkit::HyperlinkSegment>()) out += l->text;
  }
  return out;
}

}  // namespace pyx::gui::test
