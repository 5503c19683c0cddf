// The footnote pre-pass over a text whose parse the caller already has, so that the parse
// that finds the code to leave alone can also be the one that is rendered when the pass
// changes nothing. Internal to the terminal text glue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "markdown/node.h"

namespace pyx::termrender::detail {

// preprocess(markdown), given `tree`, the renderer's parse of `markdown`; nothing when the
// pass would return the text unchanged.
std::optional<std::string> rewriteFootnotes(std::string_view markdown, const md::Tree& tree);

}  // namespace pyx::termrender::detail
