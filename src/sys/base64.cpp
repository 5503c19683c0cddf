/*
 * Encodes bytes as padded Base64 by growing the caller's string once and filling the new room in
 * place.
 */
#include "sys/base64.h"

#include <cstdint>

namespace pyx::sys {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void appendBase64(std::string& out, std::string_view data) {
  const std::size_t start = out.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. This may move the
  // buffer, so dst is taken afterwards and data must not view out.
  out.resize(start + (data.size() + 2) / 3 * 4);
  char* dst = out.data() + start;
  const auto* src = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{src[i]} << 16) | (std::uint32_t{src[i + 1]} << 8) |
                            std::uint32_t{src[i + 2]};
    *dst++ = kAlphabet[(v >> 18) & 63];
    *dst++ = kAlphabet[(v >> 12) & 63];
    *dst++ = kAlphabet[(v >> 6) & 63];
    *dst++ = kAlphabet[v & 63];
  }
  const std::size_t rest = data.size() - i;
  if (rest == 0) return;
  // Missing bytes count as zero bits: a lone "M" (0x4D) gives indexes 19 and 16, hence "TQ==".
  std::uint32_t v = std::uint32_t{src[i]} << 16;
  if (rest == 2) v |= std::uint32_t{src[i + 1]} << 8;
  *dst++ = kAlphabet[(v >> 18) & 63];
  *dst++ = kAlphabet[(v >> 12) & 63];
  *dst++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  *dst++ = '=';
}

std::string base64(std::string_view data) {
  std::string out;
  appendBase64(out, data);
  return out;
}

}  // namespace pyx::sys
