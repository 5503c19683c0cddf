// Syntax highlighting for code blocks: lexers found by language word or by looking at the code,
// tokenising into typed tokens (adjacent tokens of one type merged) and named colour styles
// with fallback from a token type to its parent. Lexers come from GNU source-highlight's language
// definitions plus the program's own; they are loaded lazily on first use and cached for the
// life of the process, so every object handed out here stays valid until exit. The caches are
// guarded by a lock and everything else is read-only, so any thread may call any function.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/error.h"

namespace pyx::highlight {

// Token types form one tree: every type but Text has a parent, and a style that sets nothing
// for a type falls back to its parent, then to Text. The enumerators are ordered so that the
// underlying values can index tables of size kTokenTypeCount.
enum class TokenType : std::uint8_t {
  Text,
  Error,
  Comment,
  CommentPreproc,
  Keyword,
  KeywordReserved,
  KeywordNamespace,
  KeywordType,
  Operator,
  Punctuation,
  Name,
  NameBuiltin,
  NameTag,
  NameAttribute,
  NameClass,
  NameConstant,
  NameDecorator,
  NameFunction,
  Number,
  String,
  StringEscape,
  GenericDeleted,
  GenericEmph,
  GenericInserted,
  GenericStrong,
  GenericSubheading,
  // Added after the first set; parents are Name, Name, String, Comment and Text.
  NameVariable,
  NameLabel,
  StringRegex,
  CommentSpecial,
  Generic,
};

// Number of token types; one past the largest enumerator.
inline constexpr std::size_t kTokenTypeCount = static_cast<std::size_t>(TokenType::Generic) + 1;

// The parent in the type tree; Text is its own parent.
TokenType parentOf(TokenType type);

// Short CSS class of a type ("k", "kr", "nf", "s", "se", "gd", ...); empty for Text, which the
// HTML formatter writes without a span.
std::string_view cssClass(TokenType type);

// Dotted descriptive name ("Keyword.Reserved"), for diagnostics and tests.
std::string_view typeName(TokenType type);

struct Token {
  TokenType type = TokenType::Text;
  std::string text;

  bool operator==(const Token&) const = default;
};

// One language. The registry's lexers live until the process ends; a Lexer made by hand (for a
// definition file of one's own) may be short-lived, as its compiled form is cached by file.
class Lexer {
 public:
  Lexer(std::string name, std::string definitionFile)
      : name_(std::move(name)), definitionFile_(std::move(definitionFile)) {}

  // Canonical lower-case name ("python", "cpp", "text").
  const std::string& name() const { return name_; }
  // Language definition file: a name ("python.lang") looked up in the definition directories,
  // or a path to any source-highlight definition; empty for plain text.
  const std::string& definitionFile() const { return definitionFile_; }

 private:
  std::string name_;
  std::string definitionFile_;
};

// The lexer for a language word or one of its aliases ("py", "C++", "yml"), compared without
// regard to ASCII case; nullptr for an empty or unknown word.
const Lexer* lexerFor(std::string_view word);

// A lexer picked by looking at the code: a shebang line, an XML or HTML prologue, "<?php", a
// unified diff header, JSON-looking text; nullptr when nothing fits.
const Lexer* analyse(std::string_view code);

// Every lexer of the registry (plain text not included), in a fixed order.
std::vector<const Lexer*> lexers();

// The lexer that writes all of its input as one Text token.
const Lexer& plainText();

// The usual choice for a code block: the lexer for the word, else analysis of the code, else
// plain text.
const Lexer& chooseLexer(std::string_view word, std::string_view code);

// One token as a piece of the code it was cut from.
struct TokenSpan {
  TokenType type = TokenType::Text;
  std::size_t offset = 0;
  std::size_t length = 0;

  bool operator==(const TokenSpan&) const = default;
};

// Splits code into tokens, given as pieces of `code` in order. Adjacent tokens of one type are
// merged and the pieces cover the code exactly. Fails only when the lexer's definition cannot
// be loaded; the error text names the definition file.
sys::Result<std::vector<TokenSpan>> tokenSpans(const Lexer& lexer, std::string_view code);

// tokenSpans with each token's text copied out.
sys::Result<std::vector<Token>> tokenise(const Lexer& lexer, std::string_view code);

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;

  bool operator==(const Colour&) const = default;
};

struct TokenStyle {
  std::optional<Colour> fg, bg;
  bool bold = false, italic = false, underline = false;

  bool operator==(const TokenStyle&) const = default;
};

// One attribute of a style entry as written in a table: unset attributes fall back to the
// parent type.
struct StyleEntry {
  std::optional<Colour> fg, bg;
  std::optional<bool> bold, italic, underline;
};

// A named colour scheme for tokens.
class Style {
 public:
  Style(std::string name, std::optional<Colour> background,
        std::array<StyleEntry, kTokenTypeCount> entries)
      : name_(std::move(name)), background_(background), entries_(entries) {}

  const std::string& name() const { return name_; }

  // The resolved look of a type: each attribute from the nearest of the type, its parents and
  // finally Text that sets it. The style's background is not folded in; see background().
  TokenStyle lookup(TokenType type) const;

  // The entry written for exactly this type, without fallback.
  const StyleEntry& entry(TokenType type) const { return entries_[static_cast<std::size_t>(type)]; }

  // Background of the code area, when the style has one.
  std::optional<Colour> background() const { return background_; }

 private:
  std::string name_;
  std::optional<Colour> background_;
  std::array<StyleEntry, kTokenTypeCount> entries_;
};

// Styles by name: "github", "github-dark", "monokai", and the terminal code styles "dark" and
// "light". nullptr for any other name.
const Style* styleNamed(std::string_view name);

// The style to use when a wanted name is unknown ("github").
const Style& fallbackStyle();

// Names of every style, in a fixed order.
std::vector<std::string_view> styleNames();

}  // namespace pyx::highlight
