/*
 * Handles paths as text without looking at the file system; only absolutePath asks the system, for
 * the working directory. The joining functions and dirName pass their results through cleanPath,
 * which splits at slashes, keeps a stack of elements and joins them again. Symbolic links are not
 * resolved, so "a/link/.." becomes "a" wherever the link leads.
 */
#include "sys/path.h"

#include <unistd.h>

#include <memory>
#include <vector>

namespace pyx::sys {

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // "a/../../b" drops "a", keeps the second ".." and gives "../b"; under a root the surplus
      // ".." vanishes, so "/../b" gives "/b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // a relative path may climb above its start
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out.append(parts[k]);
  }
  if (out.empty()) return ".";
  return out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return cleanPath(name);
  if (name.empty()) return cleanPath(dir);
  std::string joined(dir);
  joined += '/';
  joined.append(name);
  return cleanPath(joined);
}

std::string absolutePath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return cleanPath(path);
  // With a null buffer getcwd allocates the result, which the pointer frees.
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
  if (!cwd) return std::string(path);
  return joinPath(cwd.get(), path);
}

std::string baseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string dirName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The root needs its own case: the text before the slash is empty and would clean to ".".
  if (slash == 0) return "/";
  return cleanPath(path.substr(0, slash));
}

}  // namespace pyx::sys
