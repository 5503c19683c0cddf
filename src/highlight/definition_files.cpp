#include "highlight/definition_files.h"

#include <srchilite/settings.h>

#include <filesystem>
#include <system_error>

namespace pyx::highlight {
namespace {

namespace fs = std::filesystem;

// Installed layout: <prefix>/bin/pyx reads <prefix>/share/pyx/highlight.
constexpr std::string_view kInstalledData = "../share/pyx/highlight";

bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::vector<std::string> findDirs() {
  std::vector<std::string> dirs;
  auto add = [&dirs](const fs::path& path) {
    if (isDirectory(path)) dirs.push_back(path.lexically_normal().string());
  };
  // Installed files first, so that an installed program never reads a source tree that may have
  // moved on; a binary in the build tree has no share directory beside it and reads the sources.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) add(exe.parent_path() / kInstalledData);
#ifdef PYX_HIGHLIGHT_SOURCE_DATA
  add(PYX_HIGHLIGHT_SOURCE_DATA);
#endif
  // The compiled-in directory rather than retrieveDataDir(), which would follow a user's
  // source-highlight configuration file.
  add(srchilite::Settings::getDefaultDataDir());
  return dirs;
}

}  // namespace

// Never destroyed, like the other tables here: a renderer thread still at work when the program
// exits may read them after static destructors have run.
const std::vector<std::string>& definitionDirs() {
  static const std::vector<std::string>& kDirs = *new std::vector<std::string>(findDirs());
  return kDirs;
}

std::string directoryOf(std::string_view definitionFile) {
  for (const std::string& dir : definitionDirs()) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(dir) / definitionFile, ec)) return dir;
  }
  return {};
}

}  // namespace pyx::highlight
