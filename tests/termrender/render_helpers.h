// Rendering helpers shared by the renderer's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "termrender/termrender.h"
#include "termtext/escape.h"
#include "termtext/width.h"

namespace pyx::termrender::testing {

// A fresh renderer for each call, so no setting carries over between cases. An unknown style
// records a failure and gives an empty string, and the calling test goes on.
inline std::string render(std::string_view markdown, std::string_view style = "dark",
                          std::int64_t width = 80, ColourMode mode = ColourMode::Palette256,
                          std::string_view base = "") {
  auto renderer = Renderer::withStyle(style);
  EXPECT_TRUE(renderer.has_value());
  if (!renderer) return {};
  renderer->setWordWrap(width);
  renderer->setColourMode(mode);
  // An empty base means none was asked for, and the renderer keeps its default.
  if (!base.empty()) renderer->setBaseURL(base);
  return renderer->render(markdown);
}

inline std::string plain(std::string_view markdown, std::int64_t width = 80,
                         std::string_view base = "") {
  return render(markdown, "dark", width, ColourMode::None, base);
}

// The text without its escape sequences.
inline std::string withoutEscapes(std::string_view text) {
  return termtext::stripEscapes(text);
}

// A final newline ends the last line and does not start another: "a\n\n" gives "a" and "", "a\nb"
// gives "a" and "b", and an empty text gives no lines.
inline std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> result;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      if (pos < text.size()) result.emplace_back(text.substr(pos));
      break;
    }
    result.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return result;
}

}  // namespace pyx::termrender::testing
