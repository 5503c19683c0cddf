/*
 * Reads a positive decimal integer from an environment variable and gives the caller's fallback
 * when it is unset or malformed.
 */
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "tui/model.h"

namespace pyx::tui {

std::int64_t envInt(const char* name, std::int64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr) return fallback;
  std::string_view text = value;
  if (text.starts_with('+')) text.remove_prefix(1);  // "+5" is a decimal integer too
  if (text.empty() || text.front() == '-' || text.front() == '+') return fallback;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Trailing text as in "80x", a value that overflows, and zero give the fallback.
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return fallback;
  return n;
}

}  // namespace pyx::tui
