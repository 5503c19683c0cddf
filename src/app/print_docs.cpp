#include "app/output.h"
#include "app/run.h"
#include "docs/docs.h"
#include "sys/path.h"
#include "termrender/ansi.h"
#include "termrender/hyperlinks.h"
#include "termtext/visible.h"

namespace pyx::app {

sys::Result<void> printDocs(const std::vector<std::string>& docs, const cli::Options& options) {
  const bool colour = printColour();
  // Asked once for all documents, and only of a terminal that shows the text: a pager reading
  // the same terminal would take the answer for keys.
  const std::string theme = colour ? resolveTheme(options.theme, stdoutIsTerminal()) : "dark";
  // On a terminal, 0 follows its width; into a pipe it means no wrapping.
  std::int64_t width = options.width;
  if (width == 0) {
    if (const std::int64_t columns = stdoutColumns(); columns > 0) {
      width = termrender::terminalWrapWidth(columns);
    }
  }
  termrender::AnsiOptions settings;
  settings.width = width;
  settings.theme = theme;
  settings.colour = colour;
  // A terminal gets its links as hyperlinks; a pipe never does.
  settings.hyperlinks = settings.writeHyperlinks = stdoutIsTerminal();
  if (settings.hyperlinks) settings.host = termrender::hyperlinkHost();
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const std::string& path = docs[i];
    auto source = readDoc(path);
    if (!source) return std::unexpected(source.error());

    std::string out;
    // A file name may hold anything a terminal would obey.
    if (docs.size() > 1) out += "=== " + termtext::visible(sys::baseName(path)) + " ===\n\n";
    // The text goes out as it is rendered, so it is never held whole; the line ends at its
    // very end wait, since the separator below replaces them.
    std::size_t heldLineEnds = 0;
    const auto emit = [&](std::string_view piece) -> sys::Result<void> {
      const std::size_t last = piece.find_last_not_of('\n');
      if (last == std::string_view::npos) {
        heldLineEnds += piece.size();
        return {};
      }
      out.append(heldLineEnds, '\n').append(piece.substr(0, last + 1));
      heldLineEnds = piece.size() - last - 1;
      auto wrote = writeOut(out);
      out.clear();
      return wrote;
    };
    settings.baseDir = docs::baseDir(path);
    auto printed = termrender::writeAnsi(std::move(*source), settings, emit);
    if (!printed) return printed;
    out += i + 1 == docs.size() ? "\n" : "\n\n";
    if (auto wrote = writeOut(out); !wrote) return wrote;
  }
  return {};
}

}  // namespace pyx::app
