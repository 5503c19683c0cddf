// Looking into a laid-out widget tree from tests: widgets of a type in tree order, where a
// widget lies relative to another, and the text a rich text shows.
#pragma once

#include <string>
#include <vector>

#include "toolkit/draw_context.h"
#include "toolkit/painter.h"
#include "toolkit/rich_text.h"
#include "toolkit/settings.h"
#include "toolkit/text_layout.h"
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

// A painter that draws nothing; recorders keep what they look for.
class QuietPainter : public toolkit::Painter {
 public:
  void fillRect(const toolkit::Rect&, toolkit::Color, float) override {}
  void strokeRect(const toolkit::Rect&, toolkit::Color, float, float) override {}
  void line(toolkit::Point, toolkit::Point, toolkit::Color, float) override {}
  void triangle(toolkit::Point, toolkit::Point, toolkit::Point, toolkit::Color) override {}
  void image(std::uintptr_t, const toolkit::Rect&, toolkit::Color) override {}
  void run(const toolkit::GlyphRun&, toolkit::Point, float, toolkit::Color) override {}
  void pushClip(const toolkit::Rect&) override {}
  void popClip() override {}
};

// A painter that keeps the text of every glyph run it is given, in order.
class TextRecorder final : public QuietPainter {
 public:
  void run(const toolkit::GlyphRun& run, toolkit::Point, float, toolkit::Color) override {
    if (run.kind == toolkit::GlyphKind::Text) text += run.text;
  }

  std::string text;
};

// The text a laid-out widget draws when all of it is in view, white space left out (runs end
// where lines wrap and styles change, so spaces between them are not drawn as such).
inline std::string drawnText(toolkit::Widget& w) {
  w.prepareView({{}, w.size()});
  TextRecorder recorder;
  toolkit::DrawContext ctx(&recorder, 1, {{}, w.size()}, w.theme(), toolkit::settings().variant());
  ctx.drawChild(w);
  std::string out;
  for (char c : recorder.text) {
    if (c != ' ' && c != '\n' && c != '\t') out += c;
  }
  return out;
}

}  // namespace pyx::gui::test
