// Helpers shared by the highlighter tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "highlight/highlight.h"

namespace pyx::highlight {

// Token types by name in test failure messages.
inline void PrintTo(TokenType type, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << typeName(type);
}

}  // namespace pyx::highlight

namespace pyx::highlight::testing {

// Tokens of code under the named lexer; fails the test when the lexer is missing or errs.
inline std::vector<Token> tokensOf(std::string_view language, std::string_view code) {
  const Lexer* lexer = lexerFor(language);
  if (lexer == nullptr) {
    ADD_FAILURE() << "no lexer for " << language;
    return {};
  }
  auto tokens = tokenise(*lexer, code);
  if (!tokens) {
    ADD_FAILURE() << tokens.error().message;
    return {};
  }
  return *tokens;
}

inline std::string joined(const std::vector<Token>& tokens) {
  std::string all;
  for (const Token& token : tokens) all += token.text;
  return all;
}

// The type of the first token whose text is exactly text; nullopt when there is none.
inline std::optional<TokenType> typeOf(const std::vector<Token>& tokens, std::string_view text) {
  for (const Token& token : tokens) {
    if (token.text == text) return token.type;
  }
  return std::nullopt;
}

// Readable dump for failure messages.
inline std::string dump(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    out += std::string(typeName(token.type)) + "[" + token.text + "] ";
  }
  return out;
}

}  // namespace pyx::highlight::testing
