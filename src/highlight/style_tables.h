// The colour tables of the named styles, written as short descriptions per token type
// ("#cf222e bold", "bg:#ffebe9", "italic", "nobold"). Internal to the highlight library.
#pragma once

#include <span>
#include <string_view>

#include "highlight/highlight.h"

namespace pyx::highlight {

struct StyleRow {
  TokenType type;
  std::string_view look;
};

struct StyleTable {
  std::string_view name;
  std::string_view background;  // "#rrggbb", or empty for none
  std::span<const StyleRow> rows;
};

// Every named style, the fallback style first.
std::span<const StyleTable> styleTables();

}  // namespace pyx::highlight
