/*
 * Turns the inputs into one list, stopping at the first input that fails, so an error leaves no
 * partial result. Each input goes down one path: a regular file is added directly, a directory
 * through walk, and a name whose status cannot be read through the glob. All three feed the same
 * DocumentList, so a file reached twice, say by name and by its directory, is listed once, where
 * it first came up.
 */
#include <sys/stat.h>

#include <unordered_set>

#include "docs/docs.h"
#include "sys/fs.h"
#include "sys/glob.h"
#include "sys/path.h"
#include "sys/quote.h"

namespace pyx::docs {
namespace {

// The result under construction: paths in first-seen order, each once.
class DocumentList {
 public:
  void add(const std::string& path) {
    std::string absolute = sys::absolutePath(path);
    // The set keeps its own copy, so the string may be moved afterwards; a path already in the set
    // is dropped.
    if (seen_.insert(absolute).second) paths_.push_back(std::move(absolute));
  }
  std::vector<std::string> take() { return std::move(paths_); }

 private:
  std::vector<std::string> paths_;
  std::unordered_set<std::string> seen_;
};

sys::Error inputError(std::string_view input, std::string_view reason) {
  std::string text(input);
  text.append(": ").append(reason);
  return sys::Error{std::move(text)};
}

sys::Result<void> expandGlob(const std::string& pattern, DocumentList& list) {
  auto matches = sys::glob(pattern);
  if (!matches) return std::unexpected(inputError(pattern, matches.error().message));
  if (matches->empty()) return std::unexpected(inputError(pattern, "no files match"));
  // Counts regular files matched, not paths added, so a pattern whose files are all listed already
  // still succeeds.
  int counted = 0;
  for (const auto& match : *matches) {
    const auto status = sys::fileStatus(match);
    if (!status || !S_ISREG(status->st_mode)) continue;
    list.add(match);
    ++counted;
  }
  if (counted == 0) return std::unexpected(inputError(pattern, "glob matched no regular files"));
  return {};
}

sys::Result<void> expandDirectory(const std::string& dir, DocumentList& list) {
  auto files = walk(dir);
  if (!files) return std::unexpected(files.error());
  if (files->empty()) return std::unexpected(inputError(dir, "directory holds no markdown files"));
  for (const auto& file : *files) list.add(file);
  return {};
}

}  // namespace

sys::Result<std::vector<std::string>> expand(const std::vector<std::string>& inputs) {
  if (inputs.empty()) return sys::fail("no input file (try pyx -help)");
  DocumentList list;
  for (const auto& input : inputs) {
    if (input == "-") {
      // The word "-" is passed on as it is, without being made absolute, and must be the sole
      // input: even "-" given twice is an error.
      if (inputs.size() < 2) return std::vector<std::string>{"-"};
      return std::unexpected(
          inputError(sys::quote("-"), "stdin cannot be combined with other inputs"));
    }
    const auto status = sys::fileStatus(input);
    if (!status) {
      // The literal name was tried first, so an existing file called "a[1].md" is taken as itself
      // and not as a pattern.
      if (!sys::hasGlobMeta(input)) {
        return std::unexpected(inputError(input, status.error().message));
      }
      if (auto globbed = expandGlob(input, list); !globbed) return std::unexpected(globbed.error());
      continue;
    }
    if (S_ISDIR(status->st_mode)) {
      if (auto found = expandDirectory(input, list); !found) return std::unexpected(found.error());
      continue;
    }
    if (!S_ISREG(status->st_mode)) return std::unexpected(inputError(input, "not a regular file"));
    // No extension test here: a file named outright is taken whatever it is called.
    list.add(input);
  }
  return list.take();
}

}  // namespace pyx::docs
