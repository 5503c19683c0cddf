/*
 * Maps element names to token types in two stages. elementRule picks a rule by name, from the
 * per-language rows first and the general table after them. resolveElement then applies that rule
 * to one piece of text, because one element can cover both tags and keywords, or both brackets and
 * operators. The tables are compile-time constants and no function keeps state, so calls may come
 * in any order and from any thread.
 */
#include "highlight/elements.h"

#include <array>

namespace pyx::highlight {
namespace {

using T = TokenType;

// One line of the general table. A row that gives just a type leaves both flags of its rule false.
struct Row {
  std::string_view element;
  ElementRule rule;
};

// Every element name that the shipped definitions and ours use. The families follow the
// meaning the definitions give them: "preproc" is a C directive, "symbol" an operator,
// "cbracket" a brace, "specialchar" an escape inside a string.
constexpr auto kElements = std::to_array<Row>({
    {"normal", {T::Text}},
    {"whitespace", {T::Text}},
    {"keyword", {T::Keyword}},
    {"type", {T::KeywordType}},
    {"usertype", {T::NameClass}},
    {"classname", {T::NameClass}},
    {"string", {T::String}},
    {"value", {T::String}},
    {"valquote", {T::String}},
    {"keyquote", {T::NameTag}},
    {"key", {T::NameTag}},
    {"colon", {T::Punctuation}},
    {"regexp", {T::StringRegex}},
    {"specialchar", {T::StringEscape}},
    {"comment", {T::Comment}},
    {"todo", {T::CommentSpecial}},
    {"number", {T::Number}},
    {"twonumbers", {T::Number}},
    {"preproc", {T::CommentPreproc}},
    {"endpreproc", {T::CommentPreproc}},
    {"symbol", {T::Operator, false, true}},
    {"cbracket", {T::Punctuation}},
    {"paren", {T::Punctuation}},
    {"function", {T::NameFunction}},
    {"variable", {T::NameVariable}},
    {"header_variable", {T::NameVariable}},
    {"label", {T::NameLabel}},
    {"predef_var", {T::NameBuiltin}},
    {"predef_func", {T::NameBuiltin}},
    {"special_fun", {T::NameBuiltin}},
    {"attribute", {T::NameAttribute}},
    {"property", {T::NameAttribute}},
    {"argument", {T::NameAttribute}},
    {"optionalargument", {T::NameAttribute}},
    {"selector", {T::NameTag}},
    {"tag", {T::NameTag}},
    {"cuketag", {T::NameTag}},
    {"constant", {T::NameConstant}},
    {"costant", {T::NameConstant}},
    {"atom", {T::NameConstant}},
    {"meta", {T::NameDecorator}},
    {"decorator", {T::NameDecorator}},
    {"section", {T::GenericSubheading}},
    {"oldfile", {T::GenericDeleted}},
    {"newfile", {T::GenericInserted}},
    {"difflines", {T::GenericSubheading}},
    {"italics", {T::GenericEmph}},
    {"bold", {T::GenericStrong}},
    {"underline", {T::GenericEmph}},
    {"fixed", {T::String}},
    {"math", {T::String}},
    {"code", {T::String}},
    {"path", {T::String}},
    {"file", {T::String}},
    {"url", {T::String}},
    {"date", {T::Number}},
    {"time", {T::Number}},
    {"ip", {T::Number}},
    {"name", {T::Name}},
    {"error", {T::Error}},
    {"warning", {T::GenericStrong}},
    {"bibtex", {T::Keyword}},
    {"markup", {T::Keyword}},
    {"markup_command", {T::Keyword}},
    {"given", {T::Keyword}},
    {"when", {T::Keyword}},
    {"then", {T::Keyword}},
    {"and_but", {T::Keyword}},
    {"table", {T::Punctuation}},
    {"redef", {T::Keyword}},
    {"dynamic", {T::Keyword}},
    {"context", {T::Keyword}},
    {"context_property", {T::NameAttribute}},
    {"layout_object", {T::NameClass}},
    {"layout_property", {T::NameAttribute}},
    {"lyric_command", {T::Keyword}},
    {"note_duration", {T::Number}},
    {"scheme", {T::Keyword}},
    {"scheme_value", {T::String}},
    {"webmethod", {T::NameFunction}},
    {"libsource", {T::String}},
    {"assignment", {T::Operator}},
    {"anchor", {T::NameLabel}},
});

// Applies when both the file and the element match. The rule replaces the general one as a whole,
// flags included; nothing is merged from the general row.
struct LanguageRow {
  std::string_view file;
  std::string_view element;
  ElementRule rule;
};

// Where a language gives an element another meaning: in the script languages "preproc" holds
// import statements, and the markup languages write tags as keywords and attributes as types.
constexpr auto kLanguageRows = std::to_array<LanguageRow>({
    {"python.lang", "preproc", {T::KeywordNamespace}},
    {"typescript.lang", "preproc", {T::KeywordNamespace}},
    {"kotlin.lang", "preproc", {T::KeywordNamespace}},
    {"java.lang", "preproc", {T::KeywordNamespace}},
    {"scala.lang", "preproc", {T::KeywordNamespace}},
    {"groovy.lang", "preproc", {T::KeywordNamespace}},
    {"csharp.lang", "preproc", {T::KeywordNamespace}},
    {"d.lang", "preproc", {T::KeywordNamespace}},
    {"perl.lang", "preproc", {T::KeywordNamespace}},
    {"ruby.lang", "preproc", {T::KeywordNamespace}},
    {"proto.lang", "preproc", {T::KeywordNamespace}},
    {"ada.lang", "preproc", {T::KeywordNamespace}},
    {"sh.lang", "preproc", {T::Keyword}},
    {"zsh.lang", "preproc", {T::Keyword}},
    {"php.lang", "preproc", {T::KeywordNamespace}},
    {"php.lang", "keyword", {T::Keyword, true}},
    {"php.lang", "type", {T::NameAttribute}},
    {"html.lang", "keyword", {T::Keyword, true}},
    {"html.lang", "type", {T::NameAttribute}},
    {"xml.lang", "keyword", {T::NameTag}},
    {"xml.lang", "type", {T::NameAttribute}},
    {"css.lang", "string", {T::Number}},
    {"desktop.lang", "type", {T::NameAttribute}},
    {"properties.lang", "type", {T::NameAttribute}},
    {"makefile.lang", "type", {T::NameVariable}},  // "VAR ="
    {"makefile.lang", "preproc", {T::Keyword}},    // ".PHONY:"
});

// The element column of kElements, copied at compile time so that a span can cover it. Names in
// kLanguageRows are not added, so an element used there needs a row in kElements too, or
// knownElements will not list it.
constexpr auto kElementNames = [] {
  std::array<std::string_view, kElements.size()> names{};
  for (std::size_t i = 0; i < kElements.size(); ++i) names[i] = kElements[i].element;
  return names;
}();

// Looks one level up the type tree, so Comment and its direct children count.
bool isComment(TokenType type) {
  return type == T::Comment || parentOf(type) == T::Comment;
}

// The text must consist of these characters alone: "();" passes, "+(" does not. Empty text needs
// its own test, since find_first_not_of gives npos for it as well.
bool isBrackets(std::string_view text) {
  return !text.empty() && text.find_first_not_of("()[]{},;") == std::string_view::npos;
}

}  // namespace

std::span<const std::string_view> knownElements() {
  return kElementNames;
}

// Both tables are scanned from the top and the first match wins. For "php.lang" and "keyword" the
// language row sets tagWhenAngled; for "php.lang" and "string" no language row matches and the
// general one gives String. File names are compared whole, without stripping a directory.
ElementRule elementRule(std::string_view definitionFile, std::string_view element) {
  for (const LanguageRow& row : kLanguageRows) {
    if (row.file == definitionFile && row.element == element) return row.rule;
  }
  for (const Row& row : kElements) {
    if (row.element == element) return row.rule;
  }
  // An unknown name is not an error: the default rule is Text with both flags off.
  return {};
}

TokenType resolveElement(const ElementRule& rule, std::string_view text, bool insideComment) {
  TokenType type = rule.type;
  // One angled end is enough: "<div" and "/>" become tags, while "if" keeps the rule's type. The
  // empty test must come first, as front and back need at least one character.
  if (rule.tagWhenAngled && !text.empty() && (text.front() == '<' || text.back() == '>')) {
    type = T::NameTag;
  }
  if (rule.bracketsArePunctuation && isBrackets(text)) type = T::Punctuation;
  // Comes last so that it overrides the steps above: a tag or bracket inside a comment becomes
  // Comment, while CommentSpecial is kept.
  if (insideComment && !isComment(type)) return T::Comment;
  return type;
}

}  // namespace pyx::highlight
