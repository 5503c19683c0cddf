#include "app/output.h"
#include "app/run.h"
#include "docs/docs.h"
#include "sys/path.h"
#include "termrender/ansi.h"
#include "termtext/visible.h"

namespace pyx::app {
sys::Result<void> printDocs(const std::vector<std::string>& docs, const cli::Options& options) {
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const std::string& path = docs[i];
    auto source = readDoc(path);
    if (!source) return std::unexpected(source.error());
    const bool colour = stdoutIsTTY();
    const std::string rendered =
        termrender::ansi(*source, options.width, options.theme, colour, docs::baseDir(path));

    std::string out;
    // A file name may hold anything a terminal would obey.
    if (docs.size() > 1) out += "=== " + termtext::visible(sys::baseName(path)) + " ===\n\n";
    std::string_view text = rendered;
    while (text.ends_with('\n')) text.remove_suffix(1);
    out.append(text);
    out += i + 1 == docs.size() ? "\n" : "\n\n";
    if (auto wrote = writeOut(out); !wrote) return wrote;
  }
  return {};
}

}  // namespace pyx::app
