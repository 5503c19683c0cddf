// Lexical path handling for "/"-separated paths: cleaning, joining, and the parts of a path.
#pragma once

#include <string>
#include <string_view>

namespace pyx::sys {

// The shortest equivalent path: no "." elements, ".." removing the element before it, no doubled
// or trailing separators. An empty path cleans to ".".
std::string cleanPath(std::string_view path);

// Joins the two with one separator and cleans the result; an empty part is left out.
std::string joinPath(std::string_view dir, std::string_view name);

// The absolute, cleaned form of a path; relative paths are joined with the working directory.
// When the working directory cannot be determined the path comes back unchanged.
std::string absolutePath(std::string_view path);

// The last element ("c.md" of "a/b/c.md"); "/" for the root, "." for an empty path.
std::string baseName(std::string_view path);

// All but the last element, cleaned ("a/b" of "a/b/c.md"; "." when there is no directory part).
std::string dirName(std::string_view path);

}  // namespace pyx::sys
