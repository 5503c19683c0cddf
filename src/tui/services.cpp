// Everything the viewer takes from the terminal renderer, in one place. Builds without the
// renderer (while it is being put together) get stand-ins that say so.
#include <unistd.h>

#include "sys/fs.h"
#include "tui/model.h"
#include "tui/text.h"

#if defined(PYX_TUI_HAVE_RENDER) && __has_include("render/ansi.h")
#include "render/ansi.h"
#define PYX_TUI_RENDERER 1
#endif

namespace pyx::tui {

namespace {

sys::Result<std::string> renderANSI(std::string_view source, std::int64_t width,
                                    std::string_view theme, bool colour, std::string_view baseDir) {
#ifdef PYX_TUI_RENDERER
  return render::ANSI(source, width, theme, colour, baseDir);
#else
  (void)source, (void)width, (void)theme, (void)colour, (void)baseDir;
  return sys::fail("no terminal renderer in this build");
#endif
}

sys::Result<std::string> readStdin() {
  // Keys would come from the same terminal, and raw mode never delivers an end of file.
  if (isatty(STDIN_FILENO)) return sys::fail("standard input is a terminal");
  return sys::readAll(STDIN_FILENO, "/dev/stdin");
}

}  // namespace

std::string stripEscapes(std::string_view line) {
#ifdef PYX_TUI_RENDERER
  return render::stripEscapes(line);
#else
  static const RE2 pattern(R"(\x1b\[[0-9;?]*[a-zA-Z]|\x1b\][^\x07]*\x07|\x1b[()][A-Za-z0-9])");
  std::string out(line);
  RE2::GlobalReplace(&out, pattern, "");
  return out;
#endif
}

std::vector<std::string> renderedLines(std::string_view rendered) {
#ifdef PYX_TUI_RENDERER
  return render::Lines(rendered);
#else
  std::string text(rendered);
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    lines.emplace_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
#endif
}

Services defaultServices() {
  return Services{renderANSI, readStdin, openExternally};
}

}  // namespace pyx::tui
