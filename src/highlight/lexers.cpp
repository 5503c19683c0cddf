/*
 * Holds the table of known languages and turns a language word into a lexer. On first use the
 * table is expanded into a registry with one Lexer per row, in row order, plus a separate lexer
 * for plain text; the registry is not changed after that. lexerFor searches the table and uses the
 * row's index to reach the Lexer, so callers get pointers into the registry, not copies.
 * chooseLexer puts the lookup first, then analysis of the code, then plain text.
 */
#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

// Names and aliases must be written in lower case, because lexerFor compares them with a
// lower-cased word.
struct LexerRow {
  std::string_view name;
  std::string_view file;
  // Space-separated further words that name the lexer.
  std::string_view aliases;
};

// Every language the highlighter knows, by canonical name, definition file and aliases. Files
// that source-highlight lacks (YAML, TOML, TypeScript, Kotlin, Dockerfile, INI, Markdown) are
// our own; a file of ours with the package's name replaces the package's.
constexpr auto kLexers = std::to_array<LexerRow>({
    {"sh", "sh.lang", "bash shell console shell-session sh-session ksh csh tcsh ash dash"},
    {"zsh", "zsh.lang", ""},
    {"javascript", "javascript.lang", "js jsx mjs cjs node nodejs"},
    {"typescript", "typescript.lang", "ts tsx mts cts"},
    {"python", "python.lang", "py python3 py3 gyp bazel bzl starlark"},
    {"ruby", "ruby.lang", "rb gemfile rakefile"},
    {"rust", "rust.lang", "rs"},
    {"go", "go.lang", "golang"},
    {"c", "c.lang", "h"},
    {"cpp", "cpp.lang", "c++ cc cxx hpp hh hxx h++ cplusplus arduino ino cuda cu"},
    {"csharp", "csharp.lang", "cs c#"},
    {"java", "java.lang", ""},
    {"kotlin", "kotlin.lang", "kt kts"},
    {"php", "php.lang", "php3 php4 php5 php7 php8"},
    {"html", "html.lang", "htm xhtml vue svelte"},
    {"xml", "xml.lang", "svg xsl xslt xsd rss atom plist wsdl"},
    {"css", "css.lang", "scss less"},
    {"json", "json.lang", "jsonc json5 geojson jsonl webmanifest"},
    {"yaml", "yaml.lang", "yml"},
    {"toml", "toml.lang", ""},
    {"ini", "ini.lang", "cfg dosini gitconfig editorconfig systemd"},
    {"properties", "properties.lang", "jproperties"},
    {"desktop", "desktop.lang", ""},
    {"conf", "conf.lang", ""},
    {"sql", "sql.lang", "mysql postgresql postgres psql plpgsql sqlite sqlite3 tsql plsql"},
    {"diff", "diff.lang", "patch udiff"},
    {"makefile", "makefile.lang", "make mk mf bsdmake gnumake"},
    {"dockerfile", "dockerfile.lang", "docker containerfile"},
    {"markdown", "markdown.lang", "md mkd mdown"},
    {"lua", "lua.lang", "luau"},
    {"perl", "perl.lang", "pl pm perl5"},
    {"r", "r.lang", "rscript splus"},
    {"scala", "scala.lang", "sc"},
    {"haskell", "haskell.lang", "hs"},
    {"ada", "ada.lang", "adb ads"},
    {"applescript", "applescript.lang", "scpt"},
    {"asm", "asm.lang", "nasm x86asm"},
    {"gas", "s.lang", "s"},
    {"awk", "awk.lang", "gawk mawk nawk"},
    {"batch", "bat.lang", "bat cmd dosbatch winbatch"},
    {"bison", "bison.lang", "yacc y"},
    {"flex", "flex.lang", "lex"},
    {"ocaml", "caml.lang", "caml ml mli"},
    {"sml", "sml.lang", "standardml"},
    {"changelog", "changelog.lang", ""},
    {"clipper", "clipper.lang", "prg"},
    {"cobol", "cobol.lang", "cbl"},
    {"coffeescript", "coffeescript.lang", "coffee"},
    {"d", "d.lang", "dlang"},
    {"erlang", "erlang.lang", "erl"},
    {"fortran", "fortran.lang", "f f90 f95 f03"},
    {"fixed-fortran", "fixed-fortran.lang", "f77"},
    {"glsl", "glsl.lang", "frag vert"},
    {"groovy", "groovy.lang", "gradle"},
    {"haxe", "haxe.lang", "hx"},
    {"latex", "latex.lang", "tex"},
    {"lisp", "lisp.lang", "elisp emacs-lisp common-lisp cl"},
    {"scheme", "scheme.lang", "scm"},
    {"logtalk", "logtalk.lang", "lgt"},
    {"m4", "m4.lang", "autoconf"},
    {"pascal", "pascal.lang", "pas delphi objectpascal"},
    {"postscript", "postscript.lang", "ps eps"},
    {"prolog", "prolog.lang", ""},
    {"protobuf", "proto.lang", "proto"},
    {"tcl", "tcl.lang", "tk"},
    {"texinfo", "texinfo.lang", "texi"},
    {"vala", "vala.lang", ""},
    {"vbscript", "vbscript.lang", "vbs"},
    {"vim", "vim.lang", "vimscript viml"},
    {"gherkin", "feature.lang", "feature cucumber"},
    {"ldif", "ldap.lang", "ldap"},
    {"lilypond", "lilypond.lang", "ly"},
    {"gettext", "po.lang", "po pot"},
    {"rpmspec", "spec.lang", "spec"},
    {"xorg", "xorg.lang", "xorg.conf"},
    {"pkgconfig", "pc.lang", "pc"},
    {"slang", "slang.lang", "sl"},
    {"opa", "opa.lang", ""},
    {"oz", "oz.lang", ""},
    {"upc", "upc.lang", ""},
    {"islisp", "islisp.lang", ""},
    {"ipxe", "ipxe.lang", ""},
    {"lsm", "lsm.lang", ""},
    {"manifest", "manifest.lang", ""},
});

// Words for "do not highlight": they must not fall through to content analysis.
constexpr std::string_view kPlainWords = "text txt plain plaintext nohighlight no-highlight none";

// Changes A to Z whatever the locale is; bytes of UTF-8 letters pass through unchanged. For 'C'
// the sum is 67 - 65 + 97 = 99, which is 'c'.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cuts the list at each space and compares whole pieces, so "py" is not found in "python3 py3". A
// word that itself contains a space matches nothing, and an empty list holds no words.
bool hasWord(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    std::size_t space = words.find(' ');
    // When no space is left, space is npos and substr takes the rest, so the last word is still
    // compared before the loop ends.
    if (words.substr(0, space) == word) return true;
    if (space == std::string_view::npos) break;
    words.remove_prefix(space + 1);
  }
  return false;
}

// Lexer i is built from kLexers[i], and lexerFor relies on that to turn a row index into a lexer.
// The plain lexer stays outside the deque, which keeps the indices in step and leaves it out of
// lexers().
struct Registry {
  std::deque<Lexer> lexers;  // deque: pointers stay valid
  Lexer plain{"text", ""};

  Registry() {
    for (const LexerRow& row : kLexers)
      lexers.emplace_back(std::string(row.name), std::string(row.file));
  }
};

// Never destroyed: a renderer thread still at work when the program exits may read it after
// static destructors have run.
const Registry& registry() {
  // Initialisation of a function-local static runs once even when several threads arrive together,
  // so no lock is needed here.
  static const Registry& kR = *new Registry;
  return kR;
}

// Language words longer than this name no lexer; it also bounds the lower-case copy.
constexpr std::size_t kMaxLanguageWord = 64;

}  // namespace

const Lexer& plainText() {
  return registry().plain;
}

const Lexer* lexerFor(std::string_view word) {
  // Tested before the copy is made, so an overlong word costs no allocation.
  if (word.empty() || word.size() > kMaxLanguageWord) return nullptr;
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
  // Returns a lexer and not nullptr, so that chooseLexer stops here for "none" or "text" and does
  // not analyse the code.
  if (hasWord(kPlainWords, lower)) return &plainText();
  const Registry& r = registry();
  for (std::size_t i = 0; i < kLexers.size(); ++i) {
    // The first matching row wins, so an alias repeated in a later row would have no effect. "C++"
    // arrives as "c++", fails on the "c" row, whose only alias is "h", and matches an alias of
    // "cpp".
    if (kLexers[i].name == lower || hasWord(kLexers[i].aliases, lower)) return &r.lexers[i];
  }
  return nullptr;
}

// Builds a new vector on each call; the pointers in it refer to the registry and outlive the
// vector.
std::vector<const Lexer*> lexers() {
  std::vector<const Lexer*> all;
  for (const Lexer& lexer : registry().lexers) all.push_back(&lexer);
  return all;
}

// An empty or unknown word gives nullptr from lexerFor and so leads to analysis; a known word wins
// whatever the code looks like.
const Lexer& chooseLexer(std::string_view word, std::string_view code) {
  if (const Lexer* lexer = lexerFor(word)) return *lexer;
  if (const Lexer* lexer = analyse(code)) return *lexer;
  return plainText();
}

}  // namespace pyx::highlight
