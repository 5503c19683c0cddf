/*
 * Builds Error messages from an errno value or by putting a prefix before an existing message.
 */
#include "sys/error.h"

#include <cctype>
#include <cstring>

namespace pyx::sys {

Error osError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  // An empty reason has no first letter to lower; the unsigned char cast keeps negative chars
  // valid for tolower.
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string text;
  text.append(op).append(" ").append(path).append(": ").append(reason);
  return Error{std::move(text)};
}

Error wrapError(std::string_view prefix, const Error& inner) {
  std::string text(prefix);
  text.append(": ").append(inner.message);
  return Error{std::move(text)};
}

}  // namespace pyx::sys
