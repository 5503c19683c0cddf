/*
 * Holds the colours of the five built-in styles as constant data and hands them out through one
 * accessor. Each palette is an array of rows pairing a token type with a look string, and a final
 * table joins every palette to a style name and a background. Nothing is parsed here: `build` in
 * style.cpp walks the tables once, on first use, and turns each look into a `StyleEntry` stored
 * under its token type. A type without a row gets an empty entry, so `Style::lookup` takes its
 * attributes from the parent types, up to `Text`.
 */
#include "highlight/style_tables.h"

#include <array>

namespace pyx::highlight {
namespace {

using T = TokenType;

// GitHub's light code colours (its "prettylights" palette): red keywords, dark blue strings,
// purple functions, orange variables, green tags.
constexpr auto kGithub = std::to_array<StyleRow>({
    {T::Text, "#1f2328"},
    {T::Error, "#f6f8fa bg:#82071e"},
    {T::Comment, "#59636e"},
    {T::CommentPreproc, "#cf222e"},
    {T::CommentSpecial, "#59636e bold"},
    {T::Keyword, "#cf222e"},
    {T::Operator, "#cf222e"},
    {T::Punctuation, "#1f2328"},
    {T::NameBuiltin, "#0550ae"},
    {T::NameTag, "#116329"},
    {T::NameAttribute, "#0550ae"},
    {T::NameClass, "#953800"},
    {T::NameConstant, "#0550ae"},
    {T::NameDecorator, "#8250df"},
    {T::NameFunction, "#8250df"},
    {T::NameVariable, "#953800"},
    {T::NameLabel, "#0550ae bold"},
    {T::Number, "#0550ae"},
    {T::String, "#0a3069"},
    {T::StringEscape, "#116329 bold"},
    {T::StringRegex, "#116329"},
    {T::GenericDeleted, "#82071e bg:#ffebe9"},
    {T::GenericInserted, "#116329 bg:#dafbe1"},
    {T::GenericEmph, "italic"},
    {T::GenericStrong, "bold"},
    {T::GenericSubheading, "#0550ae bold"},
});

// The same palette for GitHub's dark mode.
constexpr auto kGithubDark = std::to_array<StyleRow>({
    {T::Text, "#e6edf3"},
    {T::Error, "#f0f6fc bg:#8e1519"},
    {T::Comment, "#8b949e"},
    {T::CommentPreproc, "#ff7b72"},
    {T::CommentSpecial, "#8b949e bold"},
    {T::Keyword, "#ff7b72"},
    {T::Operator, "#ff7b72"},
    {T::Punctuation, "#e6edf3"},
    {T::NameBuiltin, "#79c0ff"},
    {T::NameTag, "#7ee787"},
    {T::NameAttribute, "#79c0ff"},
    {T::NameClass, "#ffa657"},
    {T::NameConstant, "#79c0ff"},
    {T::NameDecorator, "#d2a8ff"},
    {T::NameFunction, "#d2a8ff"},
    {T::NameVariable, "#ffa657"},
    {T::NameLabel, "#79c0ff bold"},
    {T::Number, "#79c0ff"},
    {T::String, "#a5d6ff"},
    {T::StringEscape, "#7ee787 bold"},
    {T::StringRegex, "#7ee787"},
    {T::GenericDeleted, "#ffdcd7 bg:#67060c"},
    {T::GenericInserted, "#aff5b4 bg:#033a16"},
    {T::GenericEmph, "italic"},
    {T::GenericStrong, "bold"},
    {T::GenericSubheading, "#1f6feb bold"},
});

// Monokai: cyan keywords, pink operators and tags, green names, yellow strings, purple numbers.
constexpr auto kMonokai = std::to_array<StyleRow>({
    {T::Text, "#f8f8f2"},
    {T::Error, "#960050 bg:#1e0010"},
    {T::Comment, "#75715e"},
    {T::Keyword, "#66d9ef"},
    {T::KeywordNamespace, "#f92672"},
    {T::Operator, "#f92672"},
    {T::Punctuation, "#f8f8f2"},
    {T::Name, "#f8f8f2"},
    {T::NameTag, "#f92672"},
    {T::NameAttribute, "#a6e22e"},
    {T::NameClass, "#a6e22e"},
    {T::NameConstant, "#66d9ef"},
    {T::NameDecorator, "#a6e22e"},
    {T::NameFunction, "#a6e22e"},
    {T::Number, "#ae81ff"},
    {T::String, "#e6db74"},
    {T::StringEscape, "#ae81ff"},
    {T::GenericDeleted, "#f92672"},
    {T::GenericInserted, "#a6e22e"},
    {T::GenericEmph, "italic"},
    {T::GenericStrong, "bold"},
    {T::GenericSubheading, "#75715e"},
});

// The terminal renderer's code colours for dark terminals.
constexpr auto kTerminalDark = std::to_array<StyleRow>({
    {T::Text, "#C4C4C4"},
    {T::Error, "#F1F1F1 bg:#F05B5B"},
    {T::Comment, "#676767"},
    {T::CommentPreproc, "#FF875F"},
    {T::Keyword, "#00AAFF"},
    {T::KeywordReserved, "#FF5FD2"},
    {T::KeywordNamespace, "#FF5F87"},
    {T::KeywordType, "#6E6ED8"},
    {T::Operator, "#EF8080"},
    {T::Punctuation, "#E8E8A8"},
    {T::Name, "#C4C4C4"},
    {T::NameBuiltin, "#FF8EC7"},
    {T::NameTag, "#B083EA"},
    {T::NameAttribute, "#7A7AE6"},
    {T::NameClass, "#F1F1F1 bold underline"},
    {T::NameDecorator, "#FFFF87"},
    {T::NameFunction, "#00D787"},
    {T::Number, "#6EEFC0"},
    {T::String, "#C69669"},
    {T::StringEscape, "#AFFFD7"},
    {T::GenericDeleted, "#FD5B5B"},
    {T::GenericEmph, "italic"},
    {T::GenericInserted, "#00D787"},
    {T::GenericStrong, "bold"},
    {T::GenericSubheading, "#777777"},
});

// The terminal renderer's code colours for light terminals.
constexpr auto kTerminalLight = std::to_array<StyleRow>({
    {T::Text, "#2A2A2A"},
    {T::Error, "#F1F1F1 bg:#FF5555"},
    {T::Comment, "#8D8D8D"},
    {T::CommentPreproc, "#FF875F"},
    {T::Keyword, "#279EFC"},
    {T::KeywordReserved, "#FF5FD2"},
    {T::KeywordNamespace, "#FB406F"},
    {T::KeywordType, "#7049C2"},
    {T::Operator, "#FF2626"},
    {T::Punctuation, "#FA7878"},
    {T::NameBuiltin, "#0A1BB1"},
    {T::NameTag, "#581290"},
    {T::NameAttribute, "#8362CB"},
    {T::NameClass, "#212121 bold underline"},
    {T::NameConstant, "#581290"},
    {T::NameDecorator, "#A3A322"},
    {T::NameFunction, "#019F57"},
    {T::Number, "#22CCAE"},
    {T::String, "#7E5B38"},
    {T::StringEscape, "#00AEAE"},
    {T::GenericDeleted, "#FD5B5B"},
    {T::GenericEmph, "italic"},
    {T::GenericInserted, "#00D787"},
    {T::GenericStrong, "bold"},
    {T::GenericSubheading, "#777777"},
});

// The arrays differ in length, so each row refers to its palette through a span, and a palette
// must be defined above this table. Adding a style takes a new array and one row here. Row order
// matters: `fallbackStyle` takes the first, `styleNames` lists them in this order, and
// `styleNamed` compares names exactly and returns the first hit, so a repeated name would hide the
// later style. The background goes through `parseColour`, which accepts just "#" and six hex
// digits: "#f6f8fa" gives 246, 248, 250, while other text gives no colour.
constexpr auto kTables = std::to_array<StyleTable>({
    {"github", "#f6f8fa", kGithub},
    {"github-dark", "#151b23", kGithubDark},
    {"monokai", "#272822", kMonokai},
    {"dark", "#373737", kTerminalDark},
    {"light", "#373737", kTerminalLight},
});

}  // namespace

// Within a palette the rows may stand in any order, because `build` files them by type; if a type
// appeared twice, the later row would replace the whole earlier entry instead of adding to it. For
// `GenericStrong`, "bold" sets that flag alone, and the colour comes from `Text`, since no palette
// here has a row for `Generic`.
std::span<const StyleTable> styleTables() {
  // The span points at constants with static storage, as do the row spans and string views inside
  // it, so callers may keep them for the life of the program and must not free them.
  return kTables;
}

}  // namespace pyx::highlight
