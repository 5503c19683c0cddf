/*
 * Holds the usage text that run prints for -help, and also when no document is named, then with a
 * failing exit status.
 */
#include "cli/options.h"

namespace pyx::cli {

// The header's extern declaration gives this constant external linkage; without that include it
// would be private to this file. The adjacent literals join into one string, so each line but the
// last carries its own newline. Nothing ties the flag list to the parser's table, so a flag
// changed there has to be changed here by hand.
const std::string_view kHelpText =
    "pyx - markdown reader for the terminal and a native window\n"
    "\n"
    "usage:\n"
    "  pyx FILE.md                read in the terminal (TUI)\n"
    "  pyx FILE.md -gui           open in a native window\n"
    "  pyx A.md B.md DIR/         several documents; [ and ] switch\n"
    "  pyx -                      read from stdin (-print only)\n"
    "\n"
    "flags:\n"
    "  -gui             open a native window instead of the TUI\n"
    "  -print           print rendered ANSI to stdout and exit\n"
    "  -o FILE          export a standalone HTML file and exit\n"
    "  -theme NAME      auto (default), dark or light\n"
    "  -width N         wrap width; 0 follows the terminal or window\n"
    "  -watch           reload when the file changes (default on with -gui)\n"
    "  -line N          start near source line N\n"
    "  -toc             open the table of contents pane\n"
    "  -images=false    show pictures as text in the terminal (also PYX_IMAGES=0)\n"
    "  -cdn             let the exported HTML pull mermaid/KaTeX from a CDN\n"
    "  -version         print the version\n"
    "  -h, -help        this text\n"
    "\n"
    "keys (TUI):  j/k scroll  space/b page  g/G top/bottom  / search  n/N next hit\n"
    "             [ ] document  T list  o open in window  r reload  q quit";

}  // namespace pyx::cli
