/*
 * Searches a directory tree for Markdown files with a stack of directories still to read. Each
 * directory popped adds its matching files to the result and its subdirectories to the stack, and
 * a final sort fixes the order.
 */
#include <algorithm>
#include <cctype>

#include "docs/docs.h"
#include "sys/fs.h"
#include "sys/path.h"

namespace pyx::docs {
namespace {

constexpr std::array<std::string_view, 4> kMarkdownExtensions = {".md", ".mkd", ".mdown",
                                                                 ".markdown"};

bool isSkipped(std::string_view name) {
  return std::find(kSkipDirs.begin(), kSkipDirs.end(), name) != kSkipDirs.end();
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

}  // namespace

bool isMarkdown(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  // Cutting to the last path part first keeps a dot in a directory name from counting:
  // "v1.md/readme" has no extension.
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  // The cast matters: tolower is undefined for negative values, which bytes above 127 have where
  // char is signed.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(kMarkdownExtensions.begin(), kMarkdownExtensions.end(), extension) !=
         kMarkdownExtensions.end();
}

sys::Result<std::vector<std::string>> walk(const std::string& root) {
  std::vector<std::string> found;
  // Depth-first with an explicit stack, so deep trees cannot exhaust the call stack. Entries are
  // pushed in reverse so that they come off in lexical order.
  std::vector<std::string> pending{root};
  while (!pending.empty()) {
    const std::string dir = std::move(pending.back());
    pending.pop_back();
    auto entries = sys::readDirectory(dir);
    // One unreadable directory fails the whole search, and what was found so far is dropped.
    if (!entries) return std::unexpected(entries.error());
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
      if (it->isDirectory) {
        // The root itself is not tested, so a search started at "build" does run.
        if (!isSkipped(it->name)) pending.push_back(joined(dir, it->name));
      } else if (isMarkdown(it->name)) {
        found.push_back(joined(dir, it->name));
      }
    }
  }
  // A directory's files are found before those below it, "b.md" before "a/x.md"; sorting puts
  // "a/x.md" first.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace pyx::docs
