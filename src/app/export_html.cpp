#include "app/export_html.h"

#include "app/run.h"
#include "render/html.h"
#include "render/model.h"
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
  std::string title = fromStdin ? std::string("-") : sys::baseName(path);
  if (auto doc = render::Parse(path, *source); doc && !doc->Title.empty()) title = doc->Title;

  render::HTMLOptions htmlOptions;
  htmlOptions.Title = std::move(title);
  htmlOptions.CDN = options.CDN;
  htmlOptions.Version = std::string(version);
  htmlOptions.BaseDir = fromStdin ? std::string() : sys::dirName(path);
  htmlOptions.EmbedImages = true;
  auto page = render::HTML(path, *source, htmlOptions);
  if (!page) return std::unexpected(page.error());

  return sys::writeFileAtomically(options.Out, *page);
}

}  // namespace pyx::app
