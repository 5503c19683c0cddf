/*
 * Builds the preset text styles from a default TextStyle, changing just the fields that set each
 * apart; the rest keep the struct's defaults. Since isInline defaults to true, presets that end
 * their paragraph must clear it.
 */
#include "toolkit/segments.h"

namespace pyx::toolkit {

TextStyle TextStyle::paragraph() {
  TextStyle s;
  s.isInline = false;
  return s;
}

TextStyle TextStyle::inlineText() {
  return {};
}

TextStyle TextStyle::inlineCode() {
  TextStyle s;
  s.monospace = true;
  return s;
}

TextStyle TextStyle::codeBlock() {
  TextStyle s;
  s.isInline = false;
  s.monospace = true;
  return s;
}

// Stays inline, unlike codeBlock(), and compares equal to emphasis().
TextStyle TextStyle::quote() {
  TextStyle s;
  s.italic = true;
  return s;
}

TextStyle TextStyle::heading() {
  TextStyle s;
  s.isInline = false;
  s.bold = true;
  s.sizeName = "headingText";
  return s;
}

TextStyle TextStyle::subHeading() {
  TextStyle s;
  s.isInline = false;
  s.bold = true;
  s.sizeName = "subHeadingText";
  return s;
}

TextStyle TextStyle::strong() {
  TextStyle s;
  s.bold = true;
  return s;
}

TextStyle TextStyle::emphasis() {
  TextStyle s;
  s.italic = true;
  return s;
}

}  // namespace pyx::toolkit
