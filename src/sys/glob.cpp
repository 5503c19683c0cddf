#include "sys/glob.h"

#include <algorithm>
#include <optional>

#include "sys/fs.h"
#include "sys/path.h"
#include "sys/utf8.h"

namespace pyx::sys {
namespace {

// One code point of the pattern or the name; invalid bytes stand for themselves.
struct Char {
  char32_t value;
  std::size_t length;
};

Char charAt(std::string_view text, std::size_t at) {
  const auto decoded = decodeUTF8(text.substr(at));
  if (!decoded.valid) return {static_cast<unsigned char>(text[at]) | 0x110000u, 1};
  return {decoded.codePoint, decoded.length};
}

// A character inside a class, with its escape resolved; nullopt for a malformed one.
std::optional<Char> classChar(std::string_view pattern, std::size_t at) {
  if (at >= pattern.size() || pattern[at] == '-' || pattern[at] == ']') return std::nullopt;
  if (pattern[at] == '\\') {
    if (at + 1 >= pattern.size()) return std::nullopt;
    const Char c = charAt(pattern, at + 1);
    return Char{c.value, c.length + 1};
  }
  return charAt(pattern, at);
}

// Matches one class starting after its "[" against c. Returns the position after "]", or
// nullopt for a malformed class; `matched` tells the outcome.
std::optional<std::size_t> matchClass(std::string_view pattern, std::size_t at, char32_t c,
                                      bool& matched) {
  bool negated = false;
  if (at < pattern.size() && pattern[at] == '^') {
    negated = true;
    ++at;
  }
  bool inClass = false;
  int ranges = 0;
  for (;;) {
    if (at < pattern.size() && pattern[at] == ']' && ranges > 0) {
      matched = inClass != negated;
      return at + 1;
    }
    const auto low = classChar(pattern, at);
    if (!low) return std::nullopt;
    at += low->length;
    char32_t high = low->value;
    if (at < pattern.size() && pattern[at] == '-') {
      const auto upper = classChar(pattern, at + 1);
      if (!upper) return std::nullopt;
      at += 1 + upper->length;
      high = upper->value;
    }
    if (low->value <= c && c <= high) inClass = true;
    ++ranges;
  }
}

// Checks the whole pattern once so that a malformed one fails even when matching would stop
// before reaching the fault.
bool validPattern(std::string_view pattern) {
  std::size_t at = 0;
  while (at < pattern.size()) {
    const char c = pattern[at];
    if (c == '\\') {
      if (at + 1 >= pattern.size()) return false;
      at += 1 + charAt(pattern, at + 1).length;
    } else if (c == '[') {
      bool ignored = false;
      const auto end = matchClass(pattern, at + 1, 0, ignored);
      if (!end) return false;
      at = *end;
    } else {
      at += charAt(pattern, at).length;
    }
  }
  return true;
}

// Whether the single pattern item at `at` matches the name's character c; advances `at`.
bool matchItem(std::string_view pattern, std::size_t& at, char32_t c) {
  const char p = pattern[at];
  if (p == '?') {
    ++at;
    return c != '/';
  }
  if (p == '[') {
    bool matched = false;
    const auto end = matchClass(pattern, at + 1, c, matched);
    // The pattern was checked whole before matching; a malformed class would match nothing.
    at = end ? *end : pattern.size();
    return end && matched && c != '/';
  }
  if (p == '\\') ++at;
  const Char literal = charAt(pattern, at);
  at += literal.length;
  return literal.value == c;
}

bool matchValid(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // Where to resume after the last "*": the pattern just after it and the name position it
  // has swallowed up to. One star remembered is enough: the classic linear wildcard walk.
  std::optional<std::size_t> starPattern;
  std::size_t starName = 0;
  while (n < name.size() || p < pattern.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starName = n;
      continue;
    }
    if (p < pattern.size() && n < name.size()) {
      const Char c = charAt(name, n);
      std::size_t next = p;
      if (matchItem(pattern, next, c.value)) {
        p = next;
        n += c.length;
        continue;
      }
    }
    if (starPattern && starName < name.size()) {
      const Char swallowed = charAt(name, starName);
      if (swallowed.value == '/') return false;
      starName += swallowed.length;
      p = *starPattern;
      n = starName;
      continue;
    }
    return false;
  }
  return true;
}

void globInDirectory(const std::string& dir, std::string_view pattern,
                     std::vector<std::string>& out) {
  const auto status = fileStatus(dir);
  if (!status || !S_ISDIR(status->st_mode)) return;
  const auto entries = readDirectory(dir);
  if (!entries) return;
  for (const auto& entry : *entries) {
    if (matchValid(pattern, entry.name)) out.push_back(joinPath(dir, entry.name));
  }
}

// A pattern without wildcards names one path; its backslashes only escape the next character.
std::string literalPath(std::string_view pattern) {
  std::string path;
  path.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    path += pattern[i];
  }
  return path;
}

// The directory part of a pattern as Go-style tools split it: "" becomes ".", a trailing "/"
// goes away except for the root.
std::string patternDirectory(std::string_view dir) {
  if (dir.empty()) return ".";
  if (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return std::string(dir);
}

void globInto(std::string_view pattern, std::vector<std::string>& out) {
  if (!hasGlobMeta(pattern)) {
    std::string path = literalPath(pattern);
    if (linkStatus(path)) out.push_back(std::move(path));
    return;
  }
  const std::size_t slash = pattern.rfind('/');
  const std::string_view file =
      slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  const std::string dir =
      patternDirectory(slash == std::string_view::npos ? "" : pattern.substr(0, slash + 1));
  if (!hasGlobMeta(dir)) {
    globInDirectory(literalPath(dir), file, out);
    return;
  }
  std::vector<std::string> dirs;
  globInto(dir, dirs);
  for (const auto& d : dirs) globInDirectory(d, file, out);
}

}  // namespace

bool hasGlobMeta(std::string_view text) {
  return text.find_first_of(kGlobMeta) != std::string_view::npos;
}

Result<bool> globMatch(std::string_view pattern, std::string_view name) {
  if (!validPattern(pattern)) return fail(std::string(kBadPattern));
  return matchValid(pattern, name);
}

Result<std::vector<std::string>> glob(std::string_view pattern) {
  if (!validPattern(pattern)) return fail(std::string(kBadPattern));
  std::vector<std::string> matches;
  globInto(pattern, matches);
  std::sort(matches.begin(), matches.end());
  matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
  return matches;
}

}  // namespace pyx::sys
