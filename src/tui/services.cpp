// Everything the viewer takes from outside its own model: the terminal renderer, standard
// input, files and the browser.
#include <unistd.h>

#include "places/places.h"
#include "sys/browser.h"
#include "sys/fs.h"
#include "termrender/ansi.h"
#include "termrender/hyperlinks.h"
#include "termui/terminal_query.h"
#include "tui/model.h"

namespace pyx::tui {

namespace {

sys::Result<std::string> readStdin() {
  // Keys would come from the same terminal, and raw mode never delivers an end of file.
  if (isatty(STDIN_FILENO)) return sys::fail("standard input is a terminal");
  return sys::readAll(STDIN_FILENO, "/dev/stdin");
}

// What `parse` makes and `render` takes back: callers hold it as a plain `Parsed`, and only the
// functions set in `terminalServices` know the real type.
struct TerminalParsed : Parsed {
  explicit TerminalParsed(std::shared_ptr<const std::string> source)
      : document(std::move(source)) {}
  termrender::Document document;
};

// Keeps the parsed document alive as long as its rendering.
class TerminalRendering : public Rendering {
 public:
  // The rendering is built from `parsed_->document` and not from the parameter, which has been
  // moved from by then.
  TerminalRendering(std::shared_ptr<const TerminalParsed> parsed,
                    const termrender::AnsiOptions& options)
      : parsed_(std::move(parsed)), rendering_(parsed_->document, options) {}

  bool next(std::string& out) override { return rendering_.next(out); }
  double progress() const override { return rendering_.progress(); }
  void takeNotes(termrender::RenderNotes& into) override { rendering_.takeNotes(into); }

 private:
  // Must stay declared before `rendering_`: members are built in this order and destroyed in
  // reverse, so the document is there before the rendering starts and until it is gone.
  std::shared_ptr<const TerminalParsed> parsed_;
  termrender::AnsiRendering rendering_;
};

}  // namespace

// Takes the terminal's services and adds the two that remember the reading place. Hyperlinks are
// left out on a dumb terminal.
Services defaultServices(std::shared_ptr<PictureStore> pictures) {
  Services services = terminalServices(!termui::dumbTerminal(), std::move(pictures));
  // A state file that cannot be read or written costs the place, never the reading.
  services.recallLine = [](const std::string& path) -> std::optional<std::int64_t> {
    const std::optional<places::FileKey> key = places::keyOf(path);
    if (!key) return std::nullopt;
    const std::optional<places::Place> place = places::load(places::stateFile(), *key);
    if (!place || place->line <= 1) return std::nullopt;
    return place->line;
  };
  services.rememberLine = [](const std::string& path, std::int64_t line) {
    // A path that yields no key is passed over silently, as is a failure to write the state.
    if (const std::optional<places::FileKey> key = places::keyOf(path)) {
      (void)places::remember(places::stateFile(), *key, line);
    }
  };
  return services;
}

// Leaves `recallLine` and `rememberLine` unset; `defaultServices` fills them in.
Services terminalServices(bool hyperlinks, std::shared_ptr<PictureStore> pictures) {
  Services services;
  services.pictures = std::move(pictures);
  services.hyperlinks = hyperlinks;
  if (hyperlinks) services.host = termrender::hyperlinkHost();
  services.parse = [](std::shared_ptr<const std::string> source) -> std::shared_ptr<const Parsed> {
    return std::make_shared<const TerminalParsed>(std::move(source));
  };
  // The captures are copies, so the function does not depend on the `Services` object it was
  // stored in. Its share of the store also matters to the sizer below, which holds a bare pointer
  // to the store.
  services.render = [hyperlinks = services.hyperlinks, pictures = services.pictures](
                        std::shared_ptr<const Parsed> parsed, std::int64_t width,
                        std::string_view theme, bool colour,
                        std::string_view baseDir) -> std::unique_ptr<Rendering> {
    termrender::AnsiOptions options;
    options.width = width;
    options.theme = theme;
    options.colour = colour;
    options.baseDir = baseDir;
    options.hyperlinks = hyperlinks;
    options.record = true;
    // Without a store the option keeps its default and no sizer is offered.
    if (pictures) options.pictures = pictures->sizer(std::string(baseDir));
    // The cast is unchecked: `parsed` must come from the `parse` function above. The rendering
    // takes over the shared pointer and so keeps the document alive after the caller lets go.
    return std::make_unique<TerminalRendering>(
        std::static_pointer_cast<const TerminalParsed>(std::move(parsed)), options);
  };
  services.readStdin = readStdin;
  services.readStart = readFileStart;
  services.readFile = sys::readFile;
  services.openExternally = sys::openExternally;
  return services;
}

}  // namespace pyx::tui
