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

int run(const std::vector<std::string>& args, std::string_view version, const GUIFunc& gui) {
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

  const auto docs = docs::expand(options.args);
  if (!docs) return report(docs.error(), kInputFailure);

  if (!options.out.empty()) return finish(exportHTML(*docs, options, version), kFailure);
  if (options.print) return finish(printDocs(*docs, options), kInputFailure);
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

}  // namespace pyx::app
