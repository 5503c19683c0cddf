#include "app/modes.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/run.h"
#include "doc/model.h"
#include "doc/parser.h"
#include "docs/docs.h"
#include "html/html.h"
#include "markdown/unescape.h"
#include "sys/atomic_file.h"
#include "sys/path.h"

namespace pyx::app {

namespace {

// Whether the page would overwrite the document it is made from: the same file, also through a
// link, another hard link or standard input redirected from it. Only a regular file counts, so
// reading a terminal and writing the page back to it stays possible.
bool overwritesInput(const std::string& path, const std::string& out) {
  struct stat outStatus {};
  if (::stat(out.c_str(), &outStatus) != 0 || !S_ISREG(outStatus.st_mode)) return false;
  struct stat inStatus {};
  const int got = path == "-" ? ::fstat(STDIN_FILENO, &inStatus) : ::stat(path.c_str(), &inStatus);
  return got == 0 && inStatus.st_dev == outStatus.st_dev && inStatus.st_ino == outStatus.st_ino;
}

}  // namespace

sys::Result<void> exportHTML(const std::vector<std::string>& docs, const cli::Options& options,
                             std::string_view version) {
  if (docs.size() != 1) {
    return sys::fail("-o takes exactly one input document, got " + std::to_string(docs.size()));
  }
  const std::string& path = docs.front();
  if (overwritesInput(path, options.out)) {
    return sys::fail(options.out + ": output is the same file as the input");
  }
  auto source = readDoc(path);
  if (!source) return std::unexpected(source.error());

  const bool fromStdin = path.empty() || path == "-";
  const md::Tree tree = doc::parseMarkdown(*source);
  // The heading's text as the page shows it (entities and escapes resolved); a file name is
  // taken as it is.
  std::string title = md::unescaped(doc::titleOf(tree.root(), *source));
  if (title.empty()) title = fromStdin ? std::string("-") : sys::baseName(path);

  html::HTMLOptions htmlOptions;
  htmlOptions.title = std::move(title);
  htmlOptions.cdn = options.cdn;
  htmlOptions.version = std::string(version);
  htmlOptions.baseDir = docs::baseDir(path);
  htmlOptions.embedImages = true;
  return sys::writeFileAtomically(options.out, [&](const sys::PieceWriter& write) {
    html::writePage(path, tree, *source, htmlOptions, write);
  });
}

}  // namespace pyx::app
