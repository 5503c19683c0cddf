#include "app/modes.h"

#include "app/run.h"
#include "doc/model.h"
#include "doc/parser.h"
#include "docs/docs.h"
#include "html/html.h"
#include "sys/atomic_file.h"
#include "sys/path.h"

namespace pyx::app {

sys::Result<void> exportHTML(const std::vector<std::string>& docs, const cli::Options& options,
                             std::string_view version) {
  if (docs.size() != 1) {
    return sys::fail("-o takes exactly one input document, got " + std::to_string(docs.size()));
  }
  const std::string& path = docs.front();
  auto source = readDoc(path);
  if (!source) return std::unexpected(source.error());

  const bool fromStdin = path.empty() || path == "-";
  const md::Tree tree = doc::parseMarkdown(*source);
  std::string title = doc::titleOf(tree.root(), *source);
  if (title.empty()) title = fromStdin ? std::string("-") : sys::baseName(path);

  html::HTMLOptions htmlOptions;
  htmlOptions.title = std::move(title);
  htmlOptions.cdn = options.cdn;
  htmlOptions.version = std::string(version);
  htmlOptions.baseDir = docs::baseDir(path);
  htmlOptions.embedImages = true;
  return sys::writeFileAtomically(options.out, html::html(path, tree, *source, htmlOptions));
}

}  // namespace pyx::app
