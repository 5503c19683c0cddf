// The document list: command-line inputs (files, directories searched for Markdown files, glob
// patterns, or "-" for standard input) turned into absolute, cleaned, duplicate-free paths.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::docs {

// Directory names a search never enters (compared with the directory's own name).
inline constexpr std::array<std::string_view, 12> kSkipDirs = {
    ".git",  ".hg",         ".svn",  "node_modules", "vendor", "dist",
    "build", "__pycache__", ".venv", "venv",         ".idea",  ".vscode"};

// Either exactly {"-"} or one or more absolute paths of regular files, in command-line order.
sys::Result<std::vector<std::string>> expand(const std::vector<std::string>& inputs);

// True when the name's extension, lower-cased, is .md, .mkd, .mdown or .markdown.
bool isMarkdown(std::string_view name);

// The directory that a document's relative links and images resolve against: empty for
// standard input ("-" or an empty path), the path's directory part otherwise.
std::string baseDir(std::string_view path);

// The Markdown files under a directory, depth-first, in byte order of the whole path.
sys::Result<std::vector<std::string>> walk(const std::string& root);

}  // namespace pyx::docs
