// Picking a lexer from the code itself, for blocks without a known language word. Only cheap,
// unambiguous signatures: a wrong guess colours code misleadingly, no guess leaves it plain.
#include <array>
#include <cctype>

#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

// A row of the shebang table: program is the bare lower-case name fromShebang() compares, language
// the word handed to lexerFor().
struct Interpreter {
  std::string_view program;
  std::string_view language;
};

// Shebang interpreters by program name, version digits removed ("python3.12" -> "python").
constexpr auto kInterpreters = std::to_array<Interpreter>({
    {"sh", "sh"},
    {"bash", "sh"},
    {"dash", "sh"},
    {"ash", "sh"},
    {"ksh", "sh"},
    {"mksh", "sh"},
    {"csh", "sh"},
    {"tcsh", "sh"},
    {"zsh", "zsh"},
    {"python", "python"},
    {"pypy", "python"},
    {"node", "javascript"},
    {"nodejs", "javascript"},
    {"deno", "typescript"},
    {"bun", "javascript"},
    {"ts-node", "typescript"},
    {"perl", "perl"},
    {"ruby", "ruby"},
    {"php", "php"},
    {"lua", "lua"},
    {"luajit", "lua"},
    {"rscript", "r"},
    {"awk", "awk"},
    {"gawk", "awk"},
    {"tclsh", "tcl"},
    {"wish", "tcl"},
    {"make", "makefile"},
    {"scala", "scala"},
    {"runhaskell", "haskell"},
    {"runghc", "haskell"},
    {"groovy", "groovy"},
    {"kotlin", "kotlin"},
});

// How far into the code the signatures are looked for.
constexpr std::size_t kScanLimit = 4096;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only s is folded, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(prefix[i]))
      return false;
  }
  return true;
}

// The newline is left out; without one, find() gives npos and the whole text is the line.
std::string_view firstLine(std::string_view s) {
  return s.substr(0, s.find('\n'));
}

// Takes a word off the front of s, which moves past it. At the end of the line the word is empty,
// which is what ends the env loop in fromShebang().
std::string_view nextWord(std::string_view& s) {
  s = trimLeft(s);
  std::size_t end = 0;
  while (end < s.size() && !isSpace(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

// The line must begin with "#!", as analyse() has checked. "#!/usr/bin/env python3.12" gives
// "env", then "python3.12", then the name "python".
const Lexer* fromShebang(std::string_view line) {
  line.remove_prefix(2);  // "#!"
  std::string_view program = nextWord(line);
  // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole word is kept.
  program = program.substr(program.rfind('/') + 1);
  if (program == "env") {
    // "env -S prog args", "env VAR=x prog": the first word that is neither.
    do {
      program = nextWord(line);
    } while (!program.empty() &&
             (program.front() == '-' || program.find('=') != std::string_view::npos));
  }
  std::string name;
  for (char c : program) {
    // Cuts at the first digit or dot, so "lua5.4" becomes "lua". A name that starts with a digit
    // becomes empty and matches no row.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') break;
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const Interpreter& known : kInterpreters) {
    if (known.program == name) return lexerFor(known.language);
  }
  return nullptr;
}

// A JSON document: an object whose first member starts with a string key, or an array, and the
// text ends with the matching bracket.
bool looksLikeJSON(std::string_view text) {
  std::string_view body = trimRight(text);  // the caller trimmed the left
  if (body.size() < 2) return false;
  char open = body.front();
  char close = body.back();
  // body has at least two characters and ends in a non-blank one, so inner is not empty and
  // front() has something to read.
  std::string_view inner = trimLeft(body.substr(1));
  // The key's quote tells JSON from code in braces: { "a": 1 } passes, { return; } does not.
  if (open == '{') return close == '}' && (inner.front() == '"' || inner.front() == '}');
  if (open != '[' || close != ']') return false;
  char c = inner.front();
  // The first element must look like a JSON value: "[1, 2]" passes, while "[section]" fails on its
  // 's'.
  return c == '{' || c == '[' || c == '"' || c == ']' || c == '-' ||
         std::isdigit(static_cast<unsigned char>(c)) || inner.starts_with("true") ||
         inner.starts_with("false") || inner.starts_with("null");
}

bool looksLikeDiff(std::string_view text) {
  if (text.starts_with("diff --git ") || text.starts_with("diff -") ||
      text.starts_with("Index: ")) {
    return true;
  }
  if (text.starts_with("--- ")) {
    // rest starts with the newline that ends the first line, so the "+++ " line must follow
    // directly; a "--- " line alone proves nothing.
    std::string_view rest = text.substr(firstLine(text).size());
    return rest.starts_with("\n+++ ");
  }
  return text.starts_with("@@ -");
}

// Indentation is skipped on each line, so an indented directive counts too.
bool hasLineStarting(std::string_view text, std::string_view prefix) {
  while (!text.empty()) {
    if (trimLeft(firstLine(text)).starts_with(prefix)) return true;
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// The tests run in order and the first hit decides; null means no guess.
const Lexer* analyse(std::string_view code) {
  if (code.starts_with("\xEF\xBB\xBF")) code.remove_prefix(3);  // byte-order mark
  std::string_view text = code.substr(0, kScanLimit);
  // A shebang settles the matter: an interpreter missing from the table gives null, and no other
  // signature is tried.
  if (text.starts_with("#!")) return fromShebang(firstLine(text));
  // Tested on the untrimmed text, so a diff marker counts only at the very start.
  if (looksLikeDiff(text)) return lexerFor("diff");
  std::string_view start = trimLeft(text);
  if (start.starts_with("<?php")) return lexerFor("php");
  if (start.starts_with("<?xml")) return lexerFor("xml");
  if (startsWithNoCase(start, "<!doctype html") || startsWithNoCase(start, "<html")) {
    return lexerFor("html");
  }
  // Gets the whole code, not the first kScanLimit bytes, because the closing bracket it checks
  // stands at the very end.
  if (looksLikeJSON(trimLeft(code))) return lexerFor("json");
  if (hasLineStarting(text, "#include <") || hasLineStarting(text, "#include \""))
    return lexerFor("cpp");
  // "FROM " can open other text as well, so a RUN line within the scanned part is required too.
  if (start.starts_with("FROM ") && hasLineStarting(text, "RUN ")) return lexerFor("dockerfile");
  return nullptr;
}

}  // namespace pyx::highlight
