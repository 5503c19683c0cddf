#include "app/run.h"

#include <new>

#include "app/modes.h"
#include "app/output.h"
#include "docs/docs.h"
#include "termtext/visible.h"

namespace pyx::app {
namespace {

// Exit statuses.
constexpr int kOK = 0;
constexpr int kFailure = 1;       // options, export, window and viewer failures
constexpr int kInputFailure = 2;  // input expansion and print mode failures

constexpr std::string_view kOutOfMemory = "pyx: out of memory\n";

// Messages carry file names, which may hold anything a terminal would obey.
int report(const sys::Error& error, int status) {
  try {
    writeErr("pyx: " + termtext::visible(error.message) + "\n");
  } catch (const std::bad_alloc&) {
    writeErr(kOutOfMemory);
  }
  return status;
}

int finish(const sys::Result<void>& result, int failureStatus) {
  return result ? kOK : report(result.error(), failureStatus);
}

// The run itself; failureStatus follows it through its steps, so that running out of memory
// ends the run with the status of the step it happened in.
int dispatch(const std::vector<std::string>& args, std::string_view version, const GUIFunc& gui,
             int& failureStatus) {
  const auto parsed = cli::parse(args);
  if (!parsed) return report(parsed.error(), kFailure);
  const cli::Options& options = *parsed;

  if (options.version) {
    return finish(writeOut("pyx " + std::string(version) + "\n"), kFailure);
  }
  if (options.help) return finish(writeOut(cli::kHelpText), kFailure);
  if (options.args.empty()) {
    (void)writeOut(cli::kHelpText);
    return kFailure;
  }

  failureStatus = kInputFailure;
  const auto docs = docs::expand(options.args);
  if (!docs) return report(docs.error(), kInputFailure);

  failureStatus = kFailure;
  if (!options.out.empty()) return finish(exportHTML(*docs, options, version), kFailure);
  if (options.print) {
    failureStatus = kInputFailure;
    return finish(printDocs(*docs, options), kInputFailure);
  }
  if (options.gui) {
    if (!gui) {
      return report({"this build has no window support (use the pyx binary, not pyx-tui)"},
                    kFailure);
    }
    if (docs->front() == "-") return report({"-gui cannot read from stdin"}, kFailure);
    return finish(gui(*docs, options, version), kFailure);
  }

  tui::OpenGUIFunc openGUI;
  if (gui) {
    openGUI = [&gui, &options, version](const std::string& path) {
      return gui({path}, options, version);
    };
  }
  return finish(runViewer(*docs, options, std::move(openGUI)), kFailure);
}

}  // namespace

int run(const std::vector<std::string>& args, std::string_view version, const GUIFunc& gui) {
  int failureStatus = kFailure;
  // Whatever ran out of memory has been unwound by now (the terminal loop restores the terminal
  // on the way), so there is room again for one line.
  try {
    return dispatch(args, version, gui, failureStatus);
  } catch (const std::bad_alloc&) {
    writeErr(kOutOfMemory);
    return failureStatus;
  }
}

}  // namespace pyx::app
