#include <algorithm>
#include <memory>

#include "app/output.h"
#include "app/print_pictures.h"
#include "app/run.h"
#include "docs/docs.h"
#include "sys/path.h"
#include "termrender/ansi.h"
#include "termrender/hyperlinks.h"
#include "termtext/visible.h"

namespace pyx::app {

namespace {

using Sink = std::function<sys::Result<void>(std::string_view)>;

// Renders the document block by block into `emit`, drawing each picture once the blank rows
// under it and the line after them have been written: the terminal has scrolled to make room,
// and the picture ends above the cursor, never on the screen's last row.
sys::Result<void> writeWithPictures(std::string source, const termrender::AnsiOptions& settings,
                                    const PicturePrinter& printer, const Sink& emit) {
  const termrender::Document document(std::make_shared<const std::string>(std::move(source)));
  termrender::AnsiRendering rendering(document, settings);
  termrender::RenderNotes notes;
  std::string piece;
  std::size_t line = 0;  // lines of the rendering written so far
  while (rendering.next(piece)) {
    notes.clear();
    rendering.takeNotes(notes);
    std::string_view rest = piece;
    for (const termrender::PicturePlace& place : notes.pictures) {
      // Up to and with the line end of the picture's last row.
      const std::size_t last = place.line + static_cast<std::size_t>(place.rows) - 1;
      std::size_t end = 0;
      while (line <= last && end != std::string_view::npos) {
        end = rest.find('\n', end);
        if (end == std::string_view::npos) break;
        ++end;
        ++line;
      }
      if (end == std::string_view::npos) break;  // not in this piece: never drawn half
      if (auto wrote = emit(rest.substr(0, end)); !wrote) return wrote;
      if (auto wrote = emit(printer.draw(place)); !wrote) return wrote;
      rest.remove_prefix(end);
    }
    line += static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'));
    if (auto wrote = emit(rest); !wrote) return wrote;
    piece.clear();
  }
  return {};
}

}  // namespace

sys::Result<void> printDocs(const std::vector<std::string>& docs, const cli::Options& options) {
  const bool colour = printColour();
  // Asked once for all documents, and only of a terminal that shows the text: a pager reading
  // the same terminal would take the answer for keys.
  // Pictures go only to a terminal that shows the text and draws them.
  const bool pictures = colour && stdoutIsTerminal() && picturesWanted(options.images);
  const TerminalFacts facts =
      colour ? askTerminal(options.theme, stdoutIsTerminal(), pictures) : TerminalFacts{};
  const std::string& theme = facts.theme;
  std::unique_ptr<PicturePrinter> printer;
  if (facts.protocol != termimage::Protocol::None)
    printer = std::make_unique<PicturePrinter>(facts);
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
    sys::Result<void> printed;
    if (printer) {
      settings.pictures = printer->sizer(settings.baseDir);
      printed = writeWithPictures(std::move(*source), settings, *printer, emit);
    } else {
      printed = termrender::writeAnsi(std::move(*source), settings, emit);
    }
    if (!printed) return printed;
    out += i + 1 == docs.size() ? "\n" : "\n\n";
    if (auto wrote = writeOut(out); !wrote) return wrote;
  }
  return {};
}

}  // namespace pyx::app
