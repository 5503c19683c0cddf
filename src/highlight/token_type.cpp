/*
 * Describes the token types in one constant table, from which the parent, CSS class and dotted
 * name of a type are read by direct indexing. The parent links form a tree rooted at `Text`;
 * `Style::lookup` climbs it to fill in attributes a style leaves unset, and the tokeniser uses it
 * to recognise comments and strings.
 */
#include <array>

#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

struct TypeInfo {
  TokenType type;
  // `Text` is its own parent. Every other chain must reach it, since `Style::lookup` stops nowhere
  // else; `StringEscape` goes to `String`, then `Text`.
  TokenType parent;
  std::string_view cssClass;
  std::string_view name;
};

// One row per type, in enumerator order; the classes follow the short names that Pygments made
// common, so stylesheets written for other tools read naturally.
constexpr std::array<TypeInfo, kTokenTypeCount> kTypes{{
    {TokenType::Text, TokenType::Text, "", "Text"},
    {TokenType::Error, TokenType::Text, "err", "Error"},
    {TokenType::Comment, TokenType::Text, "c", "Comment"},
    {TokenType::CommentPreproc, TokenType::Comment, "cp", "Comment.Preproc"},
    {TokenType::Keyword, TokenType::Text, "k", "Keyword"},
    {TokenType::KeywordReserved, TokenType::Keyword, "kr", "Keyword.Reserved"},
    {TokenType::KeywordNamespace, TokenType::Keyword, "kn", "Keyword.Namespace"},
    {TokenType::KeywordType, TokenType::Keyword, "kt", "Keyword.Type"},
    {TokenType::Operator, TokenType::Text, "o", "Operator"},
    {TokenType::Punctuation, TokenType::Text, "p", "Punctuation"},
    {TokenType::Name, TokenType::Text, "n", "Name"},
    {TokenType::NameBuiltin, TokenType::Name, "nb", "Name.Builtin"},
    {TokenType::NameTag, TokenType::Name, "nt", "Name.Tag"},
    {TokenType::NameAttribute, TokenType::Name, "na", "Name.Attribute"},
    {TokenType::NameClass, TokenType::Name, "nc", "Name.Class"},
    {TokenType::NameConstant, TokenType::Name, "no", "Name.Constant"},
    {TokenType::NameDecorator, TokenType::Name, "nd", "Name.Decorator"},
    {TokenType::NameFunction, TokenType::Name, "nf", "Name.Function"},
    {TokenType::Number, TokenType::Text, "m", "Number"},
    {TokenType::String, TokenType::Text, "s", "String"},
    {TokenType::StringEscape, TokenType::String, "se", "String.Escape"},
    {TokenType::GenericDeleted, TokenType::Generic, "gd", "Generic.Deleted"},
    {TokenType::GenericEmph, TokenType::Generic, "ge", "Generic.Emph"},
    {TokenType::GenericInserted, TokenType::Generic, "gi", "Generic.Inserted"},
    {TokenType::GenericStrong, TokenType::Generic, "gs", "Generic.Strong"},
    {TokenType::GenericSubheading, TokenType::Generic, "gu", "Generic.Subheading"},
    {TokenType::NameVariable, TokenType::Name, "nv", "Name.Variable"},
    {TokenType::NameLabel, TokenType::Name, "nl", "Name.Label"},
    {TokenType::StringRegex, TokenType::String, "sr", "String.Regex"},
    {TokenType::CommentSpecial, TokenType::Comment, "cs", "Comment.Special"},
    {TokenType::Generic, TokenType::Text, "g", "Generic"},
}};

constexpr bool tableIsInOrder() {
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    // Also catches a forgotten row: the array's unfilled last element would be zeroed, and its
    // type 0 would not equal its index.
    if (static_cast<std::size_t>(kTypes[i].type) != i) return false;
  }
  return true;
}
static_assert(tableIsInOrder(), "kTypes rows must follow the enumerator order");

// The enumerator's value is the index, with no range check, so `type` must be a real enumerator.
const TypeInfo& info(TokenType type) {
  return kTypes[static_cast<std::size_t>(type)];
}

}  // namespace

// Goes up one level only; `isLiteral` in tokenise.cpp relies on comment and string subtypes being
// direct children of their family.
TokenType parentOf(TokenType type) {
  return info(type).parent;
}

// Empty for `Text`, the one type without a class.
std::string_view cssClass(TokenType type) {
  return info(type).cssClass;
}

std::string_view typeName(TokenType type) {
  return info(type).name;
}

}  // namespace pyx::highlight
