// The MIME type table by file extension, used to label embedded files. Lookup ignores ASCII
// case; an extension is written with its dot (".png").
#pragma once

#include <string_view>

namespace pyx::sys {

// The type for an extension such as ".PNG" or ".svg"; empty when the table has none.
std::string_view mimeTypeByExtension(std::string_view extension);

// The extension of a path: from the last "." of its last element, the dot included; empty when
// the last element has no dot.
std::string_view extensionOf(std::string_view path);

}  // namespace pyx::sys
