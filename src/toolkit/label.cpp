/*
 * Holds its text as a single paragraph segment, changed in place; setting an equal text costs no
 * refresh.
 */
#include "toolkit/label.h"

namespace pyx::toolkit {

Label::Label(std::string text) {
  centreVertically_ = true;
  Segments segments;
  segments.push_back(std::make_unique<TextSegment>(std::move(text), TextStyle::paragraph()));
  setSegments(std::move(segments));
}

void Label::setText(std::string text) {
  if (text == segment().text) return;
  segment().text = std::move(text);
  refresh();
}

}  // namespace pyx::toolkit
