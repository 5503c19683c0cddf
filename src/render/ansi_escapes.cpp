/*
 * Removes terminal escape sequences from text by deleting every match of one shared pattern.
 */
#include <re2/re2.h>

#include "render/ansi.h"

namespace pyx::render {

const re2::RE2& escapeSequencePattern() {
  // Compiled once, at the first call, and then shared by all callers.
  static const re2::RE2 pattern = [] {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingLatin1);  // match bytes, whatever the text
    return re2::RE2(R"(\x1b\[[0-9;?]*[a-zA-Z]|\x1b\][^\x07]*\x07|\x1b[()][A-Za-z0-9])", options);
  }();
  return pattern;
}

std::string stripEscapes(std::string_view text) {
  std::string result(text);
  // Each alternative of the pattern starts with ESC, so text without one needs no search.
  if (result.find('\x1b') == std::string::npos) return result;
  re2::RE2::GlobalReplace(&result, escapeSequencePattern(), "");
  return result;
}

}  // namespace pyx::render
