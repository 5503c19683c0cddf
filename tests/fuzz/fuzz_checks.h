// What the fuzz targets check beyond the sanitizers. A broken promise is printed with the text
// around the place that broke it and ends the run as a crash, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "sys/utf8.h"

namespace pyx::fuzz {

// Up to 60 bytes of text on either side of `at`, with bytes outside printable ASCII as \xNN.
inline std::string around(std::string_view text, std::size_t at) {
  constexpr std::size_t kContext = 60;
  const std::size_t from = at > kContext ? at - kContext : 0;
  std::string shown;
  for (std::size_t i = from; i < text.size() && i < at + kContext; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == at) shown += "\u00bb";  // marks the place
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    }
  }
  return shown;
}

[[noreturn]] inline void broken(std::string_view promise, std::string_view text, std::size_t at) {
  std::fprintf(stderr, "fuzz: %.*s at byte %zu of %zu: %s\n", static_cast<int>(promise.size()),
               promise.data(), at, text.size(), around(text, at).c_str());
  __builtin_trap();
}

// Two texts that should be equal: reports the first byte where they part.
inline void requireEqual(std::string_view promise, std::string_view expected,
                         std::string_view got) {
  if (expected == got) return;
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  std::fprintf(stderr, "fuzz: expected %s\n", around(expected, at).c_str());
  broken(promise, got, at);
}

inline void requireUTF8(std::string_view promise, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
    if (!decoded.valid) broken(promise, text, i);
    i += decoded.length;
  }
}

}  // namespace pyx::fuzz
