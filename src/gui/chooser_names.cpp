#include "gui/chooser_names.h"

#include <algorithm>
#include <string_view>

namespace pyx::gui {

namespace {

// The last `count` parts of a path, without the separators before them; the whole path
// when it has fewer.
std::string_view lastParts(std::string_view path, std::size_t count) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t from = path.size();
  for (std::size_t taken = 0; taken < count; ++taken) {
    std::size_t slash = from == 0 ? std::string_view::npos : path.rfind('/', from - 1);
    if (slash == std::string_view::npos) return path;
    from = slash;
  }
  return path.substr(from + 1);
}

}  // namespace

std::vector<std::string> chooserNames(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& path : paths) {
    std::size_t parts = 1;
    // One more folder while another document (not the same path) ends the same way.
    for (;;) {
      std::string_view mine = lastParts(path, parts);
      bool clash = std::any_of(paths.begin(), paths.end(), [&](const std::string& other) {
        return other != path && lastParts(other, parts) == mine;
      });
      if (!clash || mine.size() == path.size()) break;
      ++parts;
    }
    out.emplace_back(lastParts(path, parts));
  }
  return out;
}

}  // namespace pyx::gui
