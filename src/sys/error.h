// Errors are values: every fallible operation returns std::expected<T, Error>, and only the
// run function prints them. Texts are lower case without a final full stop.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace pyx::sys {

struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

// "op path: reason" from an errno value, the reason lower-cased ("no such file or directory").
Error osError(std::string_view op, std::string_view path, int errnum);

// Wraps an error with a prefix: "prefix: message".
Error wrapError(std::string_view prefix, const Error& inner);

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

}  // namespace pyx::sys
