#include "app/run.h"

#include "app/modes.h"
#include "app/output.h"
#include "docs/docs.h"

namespace pyx::app {
namespace {

// Exit statuses.
constexpr int kOK = 0;
constexpr int kFailure = 1;       // options, export, window and viewer failures
constexpr int kInputFailure = 2;  // input expansion and print mode failures

int report(const sys::Error& error, int status) {
  writeErr("pyx: " + error.message + "\n");
  return status;
}

int finish(const sys::Result<void>& result, int failureStatus) {
  return result ? kOK : report(result.error(), failureStatus);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::string_view version, const GUIFunc& gui) {
  const auto parsed = cli::Parse(args);
  if (!parsed) return report(parsed.error(), kFailure);
  const cli::Options& options = *parsed;

  if (options.Version) {
    return finish(writeOut("pyx " + std::string(version) + "\n"), kFailure);
  }
  if (options.Help) return finish(writeOut(cli::helpText), kFailure);
  if (options.Args.empty()) {
    (void)writeOut(cli::helpText);
    return kFailure;
  }

  const auto docs = docs::Expand(options.Args);
  if (!docs) return report(docs.error(), kInputFailure);

  if (!options.Out.empty()) return finish(exportHTML(*docs, options, version), kFailure);
  if (options.Print) return finish(printDocs(*docs, options), kInputFailure);
  if (options.GUI) {
    if (!gui) {
      return report({"this build has no window support (use the pyx binary, not pyx-tui)"},
                    kFailure);
    }
    if (docs->front() == "-") return report({"-gui cannot read from stdin"}, kFailure);
    return finish(gui(*docs, options, version), kFailure);
  }

  WindowHandOff openGUI;
  if (gui) {
    openGUI = [&gui, &options, version](const std::string& path) {
      return gui({path}, options, version);
    };
  }
  return finish(runViewer(*docs, options, std::move(openGUI)), kFailure);
}

}  // namespace pyx::app
