/*
 * Standard input has no directory, so it is ruled out before the path is split.
 */
#include "docs/docs.h"
#include "sys/path.h"

namespace pyx::docs {

std::string baseDir(std::string_view path) {
  if (path.empty() || path == "-") return {};
  return sys::dirName(path);
}

}  // namespace pyx::docs
